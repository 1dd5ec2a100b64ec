// The main window: every listing option as a control, the three listing
// commands, the two dialogs and the feedback link. The program runs as long as
// this window does.
#pragma once

#include "engine/listing_options.h"
#include "settings/settings_file.h"

#include <QWidget>
#include <array>
#include <memory>
#include <utility>

class QButtonGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace sorvane {

namespace platform {
class ClickableLabel;
}
class ListingScript;
class ListingWindows;
class frmChooseDirectory;
class frmViewerSpec;

class frmSorvane : public QWidget {
    Q_OBJECT
public:
    // Builds the window with its design values; Form_Load then runs the
    // start-up sequence before the window is first shown.
    explicit frmSorvane(QWidget* parent = nullptr);
    ~frmSorvane() override;

    // Left column.
    QLabel* labelHeading;
    QLabel* Label2;
    platform::ClickableLabel* Label4;
    platform::ClickableLabel* imagePrintDirectory;
    QLabel* Label1;
    QLineEdit* textDirectory;
    QPushButton* commandBrowse;
    QGroupBox* Frame4;
    QRadioButton* optionView;
    QRadioButton* optionPrintWithoutViewing;
    QButtonGroup* outputGroup;
    QPushButton* commandViewPreviousReport;
    QPushButton* commandPrintPreviousReport;
    QPushButton* commandSpecifyViewer;
    QLabel* Image1;
    QLabel* Label3;
    QPushButton* Command1;
    QPushButton* commandCancel;
    QPushButton* commandOK;
    QFrame* Line1;

    // Right column: sort order.
    QGroupBox* Frame2;
    QLineEdit* textName;
    QLineEdit* textExtension;
    QLineEdit* textSize;
    QLineEdit* textDateAndTime;
    QLineEdit* textDateLastAccessed;
    QLabel* lblName;
    QLabel* lblExtension;
    QLabel* lblSize;
    QLabel* lblDateAndTime;
    QLabel* lblDateLastAccessed;
    QPushButton* commandRefresh;
    QCheckBox* checkReverseSort;

    // Right column: attribute filters.
    QGroupBox* Frame3;
    QCheckBox* checkArchiveReadyFiles;
    QCheckBox* checkDirectories;
    QCheckBox* checkReadOnlyFiles;
    QCheckBox* checkSystemFiles;
    QCheckBox* checkHiddenFiles;

    // Right column: format.
    QGroupBox* Frame1;
    QCheckBox* checkIncludeSubfolders;
    QCheckBox* checkVerbose;
    QCheckBox* checkUseWideFormat;
    QCheckBox* checkBareFormat;
    QCheckBox* checkLowercase;
    QCheckBox* checkGroupDirectoriesFirst;

    // The start-up sequence; runs once, before the window is first shown.
    void Form_Load();

    // Empties the five sort boxes and sets the priority counter to 0.
    void Reset();

    // The listing options as the controls hold them now.
    ListingOptions readOptions() const;

    // What the settings file stores, as the controls and the viewer list
    // hold it now.
    Settings readSettings() const;
    // Sets the controls and the viewer list to the settings: sort boxes with
    // a text are painted white, empty ones get the empty-box colour; viewers
    // beyond the list's end are appended; an index that names no entry
    // leaves the selection as it is.
    void applySettings(const Settings& settings);

    // The viewer dialog (it holds the viewer list); replaced by a new one when
    // the user reverts the list. nullptr before Form_Load.
    frmViewerSpec* viewerSpec() const { return viewerSpec_; }
    // The directory chooser, nullptr until "..." was first used.
    frmChooseDirectory* chooseDirectory() const { return chooseDirectory_; }
    ListingScript& listingScript() { return *script_; }
    // The listing commands' message boxes and notice.
    ListingWindows& listingWindows() { return *windows_; }

    QLineEdit* sortBox(SortKey key) const;
    // The background colour of a sort box.
    static QColor sortBoxColor(const QLineEdit* box);
    static void setSortBoxColor(QLineEdit* box, const QColor& color);

signals:
    // The program is to end now; main() leaves the event loop on it.
    void programEnding();

public slots:
    void textDirectory_Change();
    void commandOK_Click();
    void commandViewPreviousReport_Click();
    void commandPrintPreviousReport_Click();
    void commandCancel_Click();
    void Form_Unload();
    void commandBrowse_Click();
    void commandSpecifyViewer_Click();
    void Command1_Click();
    void commandRefresh_Click();

protected:
    // The listing itself, from the controls as they are now.
    void makeListingFromControls();

    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Each check box with the option it holds.
    using CheckBoxOption = std::pair<QCheckBox*, CheckState ListingOptions::*>;
    std::array<CheckBoxOption, 12> checkBoxes() const;

    QFont regularFont() const;
    void buildLeftColumn();
    void buildRightColumn();
    QLineEdit* makeSortBox(QWidget* frame, const char* name, const char* toolTip, int x, int y);
    QLabel* makeSortLabel(QWidget* frame, const char* name, const char* caption, QLineEdit* box,
                          int x, int y);
    QCheckBox* makeCheck(QWidget* frame, const char* name, const char* caption, const char* toolTip,
                         int x, int y, int width);
    // A click in a sort box; a character key in one acts as a click too
    // (the character is discarded).
    void sortBoxClick(QLineEdit* box);
    // Saves the settings file; tells the user when it cannot be written.
    void saveSettingsFile();
    void loadSettingsFile();
    void endProgram();
    frmViewerSpec* createViewerSpec();
    void replaceViewerSpec();

    std::unique_ptr<ListingWindows> windows_;
    std::unique_ptr<ListingScript> script_;
    frmViewerSpec* viewerSpec_ = nullptr;
    frmChooseDirectory* chooseDirectory_ = nullptr;
    bool ending_ = false;
};

} // namespace sorvane
