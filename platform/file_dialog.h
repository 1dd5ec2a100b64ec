// The file-open dialog. Tests set the next answer instead of clicking.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>

class QFileDialog;
class QWidget;

namespace sorvane::platform {

// A cancelled dialog is reported with this failure code when cancelError is on.
inline constexpr int kCancelError = 32755;
// Explorer-style dialog, without the read-only check box.
inline constexpr int kOpenFlagExplorer = 0x80000;
inline constexpr int kOpenFlagHideReadOnly = 0x4;

struct OpenFileOptions {
    int flags = 0;
    bool cancelError = false;
    QString title;
    QString filter;   // "Description|patterns|Description|patterns", patterns split by ';'
    QString fileName; // starting file name, may be empty
};

struct OpenFileResult {
    int error = 0;    // kCancelError when cancelled with cancelError on
    QString fileName; // full path of the chosen file; empty when cancelled
};

OpenFileResult showOpenFileDialog(QWidget* parent, const OpenFileOptions& options);

// The dialog showOpenFileDialog shows, not yet shown. Qt's file dialog keeps
// its history in the user's settings folder; while this object lives that
// history goes to a folder of its own, removed with it, so the home folder is
// never written. Outside Windows a filter of Windows program patterns (*.exe,
// *.com, *.bat) shows the files the user may execute, and "*.*" every file;
// folders always show, and the filter texts stay as given.
class OpenFileDialog {
public:
    OpenFileDialog(QWidget* parent, const OpenFileOptions& options);
    ~OpenFileDialog();
    OpenFileDialog(const OpenFileDialog&) = delete;
    OpenFileDialog& operator=(const OpenFileDialog&) = delete;
    QFileDialog& dialog() { return *dialog_; }

private:
    QTemporaryDir history_;
    std::unique_ptr<QFileDialog> dialog_;
};

// "A|a;b|B|c" -> "A (a b);;B (c)"
QString qtFilterFromPipes(const QString& filter);

namespace testing {

// From now on no dialog is shown: each call is recorded and answered with the
// next queued answer (a path, or std::nullopt for Cancel); Cancel when none.
// With false, the real dialog is shown again.
void answerFileDialogs(bool answer = true);
void queueOpenFileAnswer(std::optional<QString> fileName);
// The options of the last dialog asked for.
OpenFileOptions lastOpenFileOptions();

} // namespace testing
} // namespace sorvane::platform
