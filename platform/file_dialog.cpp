#include "platform/file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScreen>
#include <QSettings>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <deque>

namespace sorvane::platform {
namespace {

struct Answering {
    bool enabled = false;
    std::deque<std::optional<QString>> queued;
    OpenFileOptions last;
};

Answering& answering() {
    static Answering state;
    return state;
}

OpenFileResult cancelled(const OpenFileOptions& options) {
    return {options.cancelError ? kCancelError : 0, QString()};
}

// The patterns of a filter as the dialog applies them.
struct Choice {
    QString text;
    QStringList patterns;
    bool programs = false; // only files the user may execute
};

std::vector<Choice> choicesFromPipes(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    std::vector<Choice> choices;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        Choice choice{parts[i], parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)};
#ifndef Q_OS_WIN
        // Programs have no extension here, and every name matches "*.*" on
        // Windows, dotted or not.
        static const QStringList windowsPrograms = {
            QStringLiteral("*.exe"), QStringLiteral("*.com"), QStringLiteral("*.bat")};
        bool programs = !choice.patterns.isEmpty();
        for (const QString& pattern : choice.patterns) {
            programs = programs && windowsPrograms.contains(pattern.toLower());
        }
        if (programs || choice.patterns.contains(QStringLiteral("*.*"))) {
            choice.patterns = {QStringLiteral("*")};
            choice.programs = programs;
        }
#endif
        choices.push_back(choice);
    }
    return choices;
}

// Hides the files the user may not execute while the programs filter is on.
class ProgramFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setProgramsOnly(bool on) {
        programsOnly_ = on;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        if (!programsOnly_) {
            return true;
        }
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (!files) {
            return true;
        }
        const QFileInfo info = files->fileInfo(files->index(row, 0, parent));
        return info.isDir() || info.isExecutable();
    }

private:
    bool programsOnly_ = false;
};

// Widens the detail list's size, type and date columns to what the listed
// entries need once a folder is read, and the dialog as far as the screen
// allows so that the names keep their room. Only the entries in view are
// measured, so a folder of any size costs the same.
void fitDetailColumns(QFileDialog& dialog) {
    auto* files = dialog.findChild<QFileSystemModel*>();
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!files || !view) {
        return;
    }
    auto fit = [&dialog, view] {
        const int before = view->header()->length();
        for (int column = 1; column <= 3; ++column) {
            view->resizeColumnToContents(column);
        }
        const int wider = view->header()->length() - std::max(before, view->viewport()->width());
        if (wider > 0) {
            int width = dialog.width() + wider;
            if (const QScreen* screen = dialog.screen()) {
                width = std::min(width, screen->availableGeometry().width());
            }
            dialog.resize(std::max(width, dialog.width()), dialog.height());
        }
    };
    // The list shows the folder's entries after the model has said so.
    QObject::connect(files, &QFileSystemModel::directoryLoaded, view,
                     [view, fit] { QTimer::singleShot(0, view, fit); });
}

// Points Qt's own user settings (where the file dialog keeps its history) at
// a folder, or back at the standard place.
void putQtSettingsIn(const QString& folder) {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

} // namespace

OpenFileDialog::OpenFileDialog(QWidget* parent, const OpenFileOptions& options) {
    if (history_.isValid()) {
        putQtSettingsIn(history_.path());
    }
    dialog_ = std::make_unique<QFileDialog>(parent, options.title);
    QFileDialog& dialog = *dialog_;
#ifndef Q_OS_WIN
    // Qt's own dialog on Linux desktops: the desktop's would keep a history of
    // its own in the home folder and cannot filter by permission. Windows
    // keeps its own file dialog, whose filters match programs by extension.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
#endif
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The dialog never offers to open a file read-only.
    dialog.setOption(QFileDialog::ReadOnly, false);
    // The filter texts show as given; the patterns the dialog applies are its
    // own business.
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    const std::vector<Choice> choices = choicesFromPipes(options.filter);
    QStringList filters;
    for (const Choice& choice : choices) {
        filters << choice.text + QStringLiteral(" (") + choice.patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    auto* programs = new ProgramFilter(&dialog);
    dialog.setProxyModel(programs);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        programs->setProgramsOnly(choices.front().programs);
    }
    QObject::connect(&dialog, &QFileDialog::filterSelected, programs,
                     [programs, filters, choices](const QString& chosen) {
                         // The signal names the filter by its text as shown.
                         bool on = false;
                         for (std::size_t i = 0; i < choices.size(); ++i) {
                             if (chosen == choices[i].text ||
                                 chosen == filters[static_cast<qsizetype>(i)]) {
                                 on = choices[i].programs;
                             }
                         }
                         programs->setProgramsOnly(on);
                     });
    fitDetailColumns(dialog);
    if (!options.fileName.isEmpty()) {
        dialog.selectFile(options.fileName);
    }
}

OpenFileDialog::~OpenFileDialog() {
    // The dialog writes its history when it is destroyed.
    dialog_.reset();
    if (history_.isValid()) {
        putQtSettingsIn(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    }
}

QString qtFilterFromPipes(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList choices;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        choices << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    return choices.join(QStringLiteral(";;"));
}

OpenFileResult showOpenFileDialog(QWidget* parent, const OpenFileOptions& options) {
    auto& state = answering();
    state.last = options;
    if (state.enabled) {
        std::optional<QString> answer;
        if (!state.queued.empty()) {
            answer = state.queued.front();
            state.queued.pop_front();
        }
        if (!answer) {
            return cancelled(options);
        }
        return {0, *answer};
    }
    OpenFileDialog open(parent, options);
    QFileDialog& dialog = open.dialog();
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return cancelled(options);
    }
    // The system's own form of the path, as the system's dialog gives it
    // (Qt's dialog separates with '/' on Windows too): the View caption and
    // the script read the backslash there.
    return {0, QDir::toNativeSeparators(dialog.selectedFiles().constFirst())};
}

namespace testing {

void answerFileDialogs(bool answer) {
    answering().enabled = answer;
}

void queueOpenFileAnswer(std::optional<QString> fileName) {
    answering().queued.push_back(std::move(fileName));
}

OpenFileOptions lastOpenFileOptions() {
    return answering().last;
}

} // namespace testing
} // namespace sorvane::platform
