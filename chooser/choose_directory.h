// The directory chooser: drive, directory and file pattern composed into the
// main window's directory text.
#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

namespace sorvane::platform {
class ClickableLabel;
}

namespace sorvane::chooser {
class DirectoryList;
class DriveList;
class FileList;
} // namespace sorvane::chooser

namespace sorvane {

// Shown without being modal; closing it (or Esc) only hides it, so drive,
// directory and pattern stay as they were for the next showing.
class frmChooseDirectory : public QDialog {
    Q_OBJECT
public:
    // textDirectory: the main window's directory text, read on the first
    // showing and written by "&OK".
    explicit frmChooseDirectory(QLineEdit* textDirectory, QWidget* parent = nullptr);
    ~frmChooseDirectory() override;

    QLabel* labelHeading = nullptr;
    QLabel* Label1 = nullptr;
    chooser::DriveList* drvList = nullptr;
    QLabel* Label3 = nullptr;
    chooser::DirectoryList* folderList = nullptr;
    QLabel* lblCriteria = nullptr;
    QLineEdit* txtSearchSpec = nullptr;
    chooser::FileList* filList = nullptr;
    QPushButton* commandOK = nullptr;
    QPushButton* commandCancel = nullptr;
    QLabel* Label2 = nullptr;
    platform::ClickableLabel* Label4 = nullptr;
    platform::ClickableLabel* imagePrintDirectory = nullptr;

    // Handlers, named after control and event.
    void Form_Load();
    void DrvList_Change();
    void folderList_Change();
    void folderList_LostFocus();
    void txtSearchSpec_Change();
    void txtSearchSpec_GotFocus();
    void commandOK_Click();
    void commandCancel_Click();

public slots:
    // Esc and the window's close button hide the window like "&Cancel".
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
    void createWidgets();
    void layOutControls();

    QPointer<QLineEdit> textDirectory_;
    bool shownBefore_ = false;
};

} // namespace sorvane
