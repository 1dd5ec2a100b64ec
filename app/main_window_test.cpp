/*
 * Drives the main window with simulated clicks and key presses and checks what a user would meet:
 * captions, sort numbers, generated scripts, message boxes and files on disk. The design tests
 * build a bare frmSorvane and compare it with fixed expectations, while the fixture tests use a
 * window already started on listedDir, with programDir as the program's directory. The sort
 * counter, the empty-box colour and the start directory live in Main and are shared by windows, so
 * a test that builds a second window or runs several cases has to mind what is left there. Answers
 * to message boxes are queued before the click that opens the box, and the messages are taken
 * afterwards.
 */
#include "app/creating_notice.h"
#include "app/listing_windows.h"
#include "app/main_module.h"
#include "app/main_window.h"
#include "app/test_window.h"
#include "chooser/choose_directory.h"
#include "engine/listing_script.h"
#include "platform/process.h"
#include "widgets/widgets.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace sorvane {
namespace {

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::testing::queueMessageBoxAnswer;
using platform::testing::takeShownMessages;
using test::readFile;

// The comparison with the label is exact, so the double blanks, one of them in the middle of a
// sentence, belong to the expected text.
const char* const kTips =
    "Tips: Associate this program with the \"Folders\" file type, new action \"Print Directory "
    "Listing\".  The Listing will be saved as PrintDirectory.txt in the Sorvane directory.  To "
    "make SORVANE.BAT exit automatically, set its  properties to 'Close on Exit'.";

// Clicks a check box or option button on its indicator, where every such
// button reacts whatever the length of its caption.
void clickIndicator(QAbstractButton* button) {
    // Without a position QTest clicks the centre of the widget, which can lie to the right of a
    // short caption in a wide box and then toggles nothing. For a box 20 pixels high the point is
    // (6, 10).
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Returns the text under which the design table lists a widget. The widget kinds have no common
// accessor, so the casts are tried in turn; QAbstractButton covers push buttons, check boxes and
// option buttons alike, and for a line edit the content stands in for a caption. A plain QFrame
// such as Line1 falls through to a null string, which compares equal to the empty caption in the
// table.
QString captionOf(const QWidget* widget) {
    if (auto* label = qobject_cast<const QLabel*>(widget)) {
        return label->text();
    }
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        return button->text();
    }
    if (auto* frame = qobject_cast<const QGroupBox*>(widget)) {
        return frame->title();
    }
    if (auto* edit = qobject_cast<const QLineEdit*>(widget)) {
        return edit->text();
    }
    return {};
}

// Every control of the window as it is designed, before the start-up
// sequence: name, kind, caption or text, tooltip, access key, frame, and
// whether a check box or option button is set.
TEST(MainWindowDesign, EveryControlAsTheTablesGiveIt) {
    // Form_Load is deliberately not called. That is why the table expects "&View with" without a
    // viewer name and a single blank in the sort boxes; both are different once the window has
    // started.
    frmSorvane window;
    struct Control {
        const char* name;
        const char* kind;
        QString caption;
        QString toolTip;
        char accessKey; // 0 for none
        // Object name of the group box that is the direct parent, or empty for a control placed
        // straight on the window.
        const char* frame;
        // Compared for checkable buttons only; in the rows for labels, boxes and push buttons the
        // value has no effect.
        bool set;
    };
    const QString feedback = QStringLiteral("Click here to send feedback to Kestrum");
    // The access key is listed apart from the caption, so moving an ampersand has to be a
    // conscious change in two places. Letters may repeat: V belongs to four controls here, so a
    // new row need not have a free letter.
    const Control controls[] = {
        {"labelHeading", "QLabel", "Sorvane - View or Print Directory", "", 0, "", false},
        {"Label2", "QLabel", "Freeware by", "", 0, "", false},
        {"Label4", "QLabel", "Kestrum", feedback, 0, "", false},
        {"imagePrintDirectory", "QLabel", "", feedback, 0, "", false},
        {"Label1", "QLabel", "Direc&tory\\file.ext", "", 'T', "", false},
        {"textDirectory", "QLineEdit", "C:\\*.*", "Specify path\\file.ext for Directory Listing", 0,
         "", false},
        {"commandBrowse", "QPushButton", "...", "Choose a directory to list", 0, "", false},
        {"Frame4", "QGroupBox", "Viewing and Printing ...", "", 0, "", false},
        {"optionView", "QRadioButton", "&View with", "", 'V', "Frame4", true},
        {"optionPrintWithoutViewing", "QRadioButton", "&Print Without Viewing", "", 'P', "Frame4",
         false},
        {"commandViewPreviousReport", "QPushButton", "View Pre&vious Report",
         "Send the previous Directory Listing to your Viewer", 'V', "Frame4", false},
        {"commandPrintPreviousReport", "QPushButton", "Print Previ&ous Report",
         "Send the previous Directory Listing to your Printer", 'O', "Frame4", false},
        {"commandSpecifyViewer", "QPushButton", "C&hange Viewer ...",
         "Change your default Viewer for Sorvane", 'H', "Frame4", false},
        {"Image1", "QLabel", "", "", 0, "Frame4", false},
        {"Label3", "QLabel", kTips, "", 0, "", false},
        {"Command1", "QPushButton", "Defa&ults", "Revert to Sorvane defaults - Restart Sorvane",
         'U', "", false},
        {"commandCancel", "QPushButton", "&Close", "", 'C', "", false},
        {"commandOK", "QPushButton", "&OK", "Make the listing", 'O', "", false},
        {"Line1", "QFrame", "", "", 0, "", false},
        {"Frame2", "QGroupBox", "Sort By ... ( Click in Priority Order )", "", 0, "", false},
        {"textName", "QLineEdit", " ", "Sort by file names", 0, "Frame2", false},
        {"lblName", "QLabel", "&Name", "", 'N', "Frame2", false},
        {"textExtension", "QLineEdit", " ", "Sort by the file extension", 0, "Frame2", false},
        {"lblExtension", "QLabel", "&Extension", "", 'E', "Frame2", false},
        {"textSize", "QLineEdit", " ", "Sort by file size", 0, "Frame2", false},
        {"lblSize", "QLabel", "Si&ze", "", 'Z', "Frame2", false},
        {"textDateAndTime", "QLineEdit", " ", "Sort by the file date and time", 0, "Frame2", false},
        {"lblDateAndTime", "QLabel", "&Date and Time", "", 'D', "Frame2", false},
        {"textDateLastAccessed", "QLineEdit", " ", "Sort by the last date accessed", 0, "Frame2",
         false},
        {"lblDateLastAccessed", "QLabel", "Date &Last Accessed", "", 'L', "Frame2", false},
        {"commandRefresh", "QPushButton", "Do Not Sor&t", "Click here to cancel sorting", 'T',
         "Frame2", false},
        {"checkReverseSort", "QCheckBox", "Re&verse the Sort",
         "Sort the no. 1 Priority in reverse order", 'V', "Frame2", false},
        {"Frame3", "QGroupBox", "Show Only ...", "", 0, "", false},
        {"checkArchiveReadyFiles", "QCheckBox", "&Archive-ready Files",
         "Show files with the Archive flag set (useful for backups)", 'A', "Frame3", false},
        {"checkDirectories", "QCheckBox", "Di&rectories", "Only show directories (folders)", 'R',
         "Frame3", false},
        {"checkReadOnlyFiles", "QCheckBox", "Read-On&ly Files",
         "Read-Only files do not normally show in listings", 'L', "Frame3", false},
        {"checkSystemFiles", "QCheckBox", "&System Files",
         "System files do not normally show in listings", 'S', "Frame3", false},
        {"checkHiddenFiles", "QCheckBox", "&Hidden Files",
         "Hidden files do not normally show in listings", 'H', "Frame3", false},
        {"Frame1", "QGroupBox", "Format ...", "", 0, "", false},
        {"checkIncludeSubfolders", "QCheckBox", "Include &Subfolders",
         "Recursively list subdirectories", 'S', "Frame1", false},
        {"checkVerbose", "QCheckBox", "&Verbose", "Adds the full path and filenames to listings",
         'V', "Frame1", true},
        {"checkUseWideFormat", "QCheckBox", "Use &Wide Format",
         "Place multiple filenames on output lines", 'W', "Frame1", false},
        {"checkBareFormat", "QCheckBox", "No Headin&g",
         "Lists files without directory names or summaries", 'G', "Frame1", false},
        {"checkLowercase", "QCheckBox", "&Lowercase", "List files with lowercase names", 'L',
         "Frame1", true},
        {"checkGroupDirectoriesFirst", "QCheckBox", "Group Directories &First",
         "Place directory names at the top of the listing", 'F', "Frame1", true},
    };
    for (const Control& c : controls) {
        SCOPED_TRACE(c.name);
        // The search goes through the frames as well as the window itself. Exactly one match is
        // required, which keeps object names unique and guards the call to front() on the list.
        const auto found = window.findChildren<QWidget*>(c.name);
        ASSERT_EQ(found.size(), 1);
        QWidget* widget = found.front();
        // Accepts subclasses too, so a control may be replaced by a class derived from the listed
        // kind without touching the table.
        EXPECT_TRUE(widget->inherits(c.kind)) << widget->metaObject()->className();
        EXPECT_EQ(captionOf(widget), c.caption);
        EXPECT_EQ(widget->toolTip(), c.toolTip);
        // Qt's key codes for letters equal the codes of the capital letters, so the table has to
        // use 'T' and not 't'. With 0 the expected sequence is empty, which is also what
        // mnemonic() returns for a text without an ampersand.
        const QKeySequence accessKey =
            c.accessKey ? QKeySequence(Qt::ALT | Qt::Key(c.accessKey)) : QKeySequence();
        EXPECT_EQ(QKeySequence::mnemonic(captionOf(widget)), accessKey);
        // Only the direct parent counts. A control wrapped in an extra container inside a frame
        // would report the container's name and fail here.
        const QString frame =
            widget->parentWidget() == &window ? QString() : widget->parentWidget()->objectName();
        EXPECT_EQ(frame, QString::fromUtf8(c.frame));
        // Push buttons are QAbstractButtons as well but are not checkable, so they are skipped.
        if (auto* button = qobject_cast<QAbstractButton*>(widget);
            button && button->isCheckable()) {
            EXPECT_EQ(button->isChecked(), c.set);
        }
    }

    // A label's access key moves to the box it names.
    EXPECT_EQ(window.Label1->buddy(), window.textDirectory);
    // QLabel makes a shortcut of its ampersand only while it has a buddy, so each sort label needs
    // its link for the access key to work at all.
    EXPECT_EQ(window.lblName->buddy(), window.textName);
    EXPECT_EQ(window.lblExtension->buddy(), window.textExtension);
    EXPECT_EQ(window.lblSize->buddy(), window.textSize);
    EXPECT_EQ(window.lblDateAndTime->buddy(), window.textDateAndTime);
    EXPECT_EQ(window.lblDateLastAccessed->buddy(), window.textDateLastAccessed);

    // The window: design caption, fixed border, no maximise button.
    EXPECT_EQ(window.windowTitle(), "Sorvane");
    // Equal minimum and maximum sizes leave the user no other size to drag the window to.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    // This covers the flag alone; the effect of Return in the directory box is tested in
    // EnterMakesAListingWithTheOptionsChosen.
    EXPECT_TRUE(window.commandOK->isDefault());
    EXPECT_GT(window.commandOK->height(), window.commandCancel->height());
    EXPECT_FALSE(window.Image1->isEnabled());
    EXPECT_TRUE(window.Label3->wordWrap());
    EXPECT_TRUE(window.Label2->alignment() & Qt::AlignHCenter);
    EXPECT_EQ(window.Line1->frameShape(), QFrame::VLine);
    // The line splits the two columns.
    for (QWidget* left :
         std::initializer_list<QWidget*>{window.Frame4, window.Label3, window.commandOK}) {
        // QRect::right() is the last column inside the rectangle, so the strict comparison means
        // that no pixel is shared: a control at 0 with a width of 100 ends at 99 and may have the
        // line at 100. The widgets compared all sit directly on the window and so use the same
        // coordinates.
        EXPECT_LT(left->geometry().right(), window.Line1->x());
    }
    for (QWidget* right : {window.Frame1, window.Frame2, window.Frame3}) {
        EXPECT_GT(right->x(), window.Line1->geometry().right());
    }
}

// Bold type marks the heading, the Browse and OK buttons, the directory label and the frame
// titles, while the contents of the frames stay regular.
TEST(MainWindowDesign, FontsOfHeadingsButtonsAndFrames) {
    frmSorvane window;
    EXPECT_TRUE(window.labelHeading->font().bold());
    EXPECT_EQ(window.labelHeading->font().pointSize(), 12);
    EXPECT_TRUE(window.commandBrowse->font().bold());
    EXPECT_EQ(window.commandBrowse->font().pointSize(), 12);
    EXPECT_TRUE(window.commandOK->font().bold());
    EXPECT_TRUE(window.Label1->font().bold());
    EXPECT_FALSE(window.commandCancel->font().bold());
    for (QGroupBox* frame : {window.Frame1, window.Frame2, window.Frame3, window.Frame4}) {
        EXPECT_TRUE(frame->font().bold()) << frame->objectName().toStdString();
        // Qt hands a parent's font down to its children, so a control added to a bold frame turns
        // bold unless it is given a regular font of its own. This loop catches such a control
        // without needing a list of names.
        for (QWidget* child : frame->findChildren<QWidget*>()) {
            EXPECT_FALSE(child->font().bold()) << child->objectName().toStdString();
        }
    }
}

// ---------------------------------------------------------------------------

class MainWindowTest : public test::WindowTest {
protected:
    // The real interpreter beside the program, so that listings are made.
    void installInterpreter() {
        // copy_file throws when the target exists. This and installRecorder write to the same
        // name, so a test can call just one of them, and only once.
        std::filesystem::copy_file(std::filesystem::path(SORVANE_BIN_DIR) /
                                       platform::interpreterFileName(),
                                   programDir / platform::interpreterFileName());
    }
    // A program that only records that it was started, standing in for the
    // interpreter where a script must not really print.
    void installRecorder() {
        // The copy takes the interpreter's file name, so the program finds something to start, but
        // the commands in the script, such as output to lpt1:, are never carried out.
        std::filesystem::copy_file(RECORD_ARGS_PATH, programDir / platform::interpreterFileName());
    }
    // Given as a string because the tests compare it character by character with the path written
    // into the scripts.
    std::string listingFile() const { return (programDir / "PrintDirectory.txt").string(); }

    // Reads the boxes in the order of kSortKeys. The expected lists in this suite rely on that
    // order being Name, Extension, Size, DateAndTime, DateLastAccessed, so reordering the table
    // means reordering them too.
    std::vector<std::string> sortTexts() const {
        std::vector<std::string> texts;
        for (const SortKeyInfo& info : kSortKeys) {
            texts.push_back(window->sortBox(info.key)->text().toStdString());
        }
        return texts;
    }
};

TEST_F(MainWindowTest, StartsOnTheDirectoryWithTheStartupValues) {
    EXPECT_EQ(window->textDirectory->text().toStdString(), listedDir.str());
    EXPECT_EQ(window->windowTitle().toStdString(), "Sorvane - " + listedDir.str());
    EXPECT_EQ(window->optionView->text(), "&View with notepad.exe");
    // The design text of these boxes is one blank; starting up has to leave them truly empty,
    // because an empty text is what marks a box as not chosen in the tests below.
    EXPECT_EQ(sortTexts(), std::vector<std::string>(5, ""));
    EXPECT_EQ(Main::sortPriorityCount, 0);
    // The empty-box colour is the button face, and the first Reset painted
    // all five boxes with it.
    EXPECT_EQ(Main::unsetSortColor, window->palette().color(QPalette::Button));
    for (const SortKeyInfo& info : kSortKeys) {
        EXPECT_EQ(frmSorvane::sortBoxColor(window->sortBox(info.key)), Main::unsetSortColor)
            << info.box;
    }
    // The viewer dialog can be reached right after start-up although it has not been opened, which
    // lets a test set the viewer without showing it.
    EXPECT_FALSE(window->viewerSpec()->isVisible());
}

TEST_F(MainWindowTest, StartDirectoryIsTrimmedOfBlanks) {
    // Has to be set before Form_Load, which takes the directory from here. A second window is
    // needed because the fixture's own has already been loaded. The blanks differ in number on the
    // two sides, so trimming a single character would not pass.
    Main::startDirectory = "  " + listedDir.str() + " ";
    frmSorvane other;
    other.Form_Load();
    EXPECT_EQ(other.textDirectory->text().toStdString(), listedDir.str());
}

// The title is checked after each key and not just at the end, so an update that waits for Return
// or for loss of focus would fail at the first letter. After "C:\D" one Backspace has to take the
// title back to "C:\".
TEST_F(MainWindowTest, TitleFollowsEveryKeystroke) {
    typeInto(window->textDirectory, QString());
    EXPECT_EQ(window->windowTitle(), "Sorvane - ");
    QString typed;
    for (QChar c : QStringLiteral("C:\\D")) {
        QTest::keyClick(window->textDirectory, c.toLatin1());
        typed += c;
        EXPECT_EQ(window->windowTitle(), "Sorvane - " + typed);
    }
    QTest::keyClick(window->textDirectory, Qt::Key_Backspace);
    EXPECT_EQ(window->windowTitle(), "Sorvane - C:\\");
}

// Puts the controls into a known mixture of states and compares one snapshot from readOptions with
// it, so a field that is not read or is read from another control shows up.
TEST_F(MainWindowTest, ReadOptionsTakesEveryControl) {
    window->textDirectory->setText("/data/*.txt");
    QTest::mouseClick(window->textSize, Qt::LeftButton);
    QTest::mouseClick(window->textName, Qt::LeftButton);
    // Ties a check box to the ListingOptions member that must receive its state. The same rows
    // drive both the setting and the comparing loop, so a new check box needs just one new row
    // here.
    struct Check {
        QCheckBox* box;
        int state;
        int ListingOptions::*field;
    };
    const Check checks[] = {
        {window->checkReverseSort, 1, &ListingOptions::checkReverseSort},
        {window->checkArchiveReadyFiles, 2, &ListingOptions::checkArchiveReadyFiles},
        {window->checkDirectories, 1, &ListingOptions::checkDirectories},
        {window->checkReadOnlyFiles, 0, &ListingOptions::checkReadOnlyFiles},
        {window->checkSystemFiles, 2, &ListingOptions::checkSystemFiles},
        {window->checkHiddenFiles, 1, &ListingOptions::checkHiddenFiles},
        {window->checkIncludeSubfolders, 1, &ListingOptions::checkIncludeSubfolders},
        {window->checkVerbose, 0, &ListingOptions::checkVerbose},
        {window->checkUseWideFormat, 2, &ListingOptions::checkUseWideFormat},
        {window->checkBareFormat, 1, &ListingOptions::checkBareFormat},
        {window->checkLowercase, 0, &ListingOptions::checkLowercase},
        {window->checkGroupDirectoriesFirst, 2, &ListingOptions::checkGroupDirectoriesFirst},
    };
    for (const Check& check : checks) {
        // Stops the test if a box does not take the state, since the later comparison would then
        // say nothing about readOptions.
        ASSERT_TRUE(platform::setCheckState(check.box, check.state));
    }
    clickIndicator(window->optionPrintWithoutViewing);

    const ListingOptions options = window->readOptions();
    EXPECT_EQ(options.textDirectory, "/data/*.txt");
    // Size was clicked first and Name second, hence " 1" for Size and " 2" for Name. The leading
    // blank is part of the text that readOptions passes on.
    EXPECT_EQ(options.textName, " 2");
    EXPECT_EQ(options.textSize, " 1");
    EXPECT_EQ(options.textExtension, "");
    EXPECT_EQ(options.textDateAndTime, "");
    EXPECT_EQ(options.textDateLastAccessed, "");
    for (const Check& check : checks) {
        EXPECT_EQ(options.*check.field, check.state) << check.box->objectName().toStdString();
    }
    EXPECT_FALSE(options.optionView);
    EXPECT_TRUE(options.optionPrintWithoutViewing);
    EXPECT_FALSE(window->optionView->isChecked()) << "the two options exclude each other";
}

// ---------------------------------------------------------------------------
// Sort priority selector

TEST_F(MainWindowTest, SortSelectorClickSequences) {
    // The user actions a case can be made of; each is turned into real mouse or key events in the
    // switch below, except that Refresh goes to the button and not to a box.
    enum class Act { Click, RightClick, Type, Backspace, Delete, Paste, Refresh };
    struct Step {
        Act act;
        // Refresh steps leave this at its default; the box is still looked up for them but not
        // used.
        SortKey key = SortKey::Name;
        char character = 0;
    };
    using K = SortKey;
    struct Case {
        const char* name;
        std::vector<Step> steps;
        // Name, Extension, Size, DateAndTime, DateLastAccessed
        std::vector<std::string> texts;
        // Expected Main::sortPriorityCount at the end of the case. It equals the number of
        // numbered boxes, and is 0 after anything that clears them.
        int counter;
    };
    const std::vector<std::string> empty(5, "");
    // The rule behind the cases: acting on an empty box gives it the next number, and acting on a
    // numbered box clears all five and restarts the count. Clicking Name, Size, Extension counts
    // 1, 2, 3, which reads " 1", " 3", " 2" in table order; clicking Extension once more then
    // empties everything and sets the counter to 0. Typed characters and Backspace count as such
    // an action, while Delete, paste and the right button do not.
    const Case cases[] = {
        {"Name, Size, Extension",
         {{Act::Click, K::Name}, {Act::Click, K::Size}, {Act::Click, K::Extension}},
         {" 1", " 3", " 2", "", ""},
         3},
        {"clicking the box numbered 2 clears all",
         {{Act::Click, K::Name},
          {Act::Click, K::Size},
          {Act::Click, K::Extension},
          {Act::Click, K::Extension}},
         empty,
         0},
        {"a second click on the first box clears all",
         {{Act::Click, K::Name}, {Act::Click, K::Name}},
         empty,
         0},
        {"all five in turn",
         {{Act::Click, K::DateLastAccessed},
          {Act::Click, K::DateAndTime},
          {Act::Click, K::Size},
          {Act::Click, K::Extension},
          {Act::Click, K::Name}},
         {" 5", " 4", " 3", " 2", " 1"},
         5},
        {"after clearing, numbering starts at 1 again",
         {{Act::Click, K::Name}, {Act::Click, K::Name}, {Act::Click, K::Size}},
         {"", "", " 1", "", ""},
         1},
        {"typing x in an empty box numbers it",
         {{Act::Type, K::Size, 'x'}},
         {"", "", " 1", "", ""},
         1},
        {"a blank typed acts as a click",
         {{Act::Type, K::DateAndTime, ' '}},
         {"", "", "", " 1", ""},
         1},
        {"typing in a numbered box clears all",
         {{Act::Click, K::Name}, {Act::Type, K::Name, '5'}},
         empty,
         0},
        {"Backspace in an empty box numbers it",
         {{Act::Backspace, K::Extension}},
         {"", " 1", "", "", ""},
         1},
        {"Backspace in a numbered box clears all",
         {{Act::Backspace, K::Extension}, {Act::Backspace, K::Extension}},
         empty,
         0},
        {"Delete and paste change no box",
         {{Act::Click, K::Name},
          {Act::Delete, K::Name},
          {Act::Paste, K::Name},
          {Act::Delete, K::Size},
          {Act::Paste, K::Size}},
         {" 1", "", "", "", ""},
         1},
        {"a right click is not a click", {{Act::RightClick, K::Name}}, empty, 0},
        {"Do Not Sort with nothing chosen", {{Act::Refresh}}, empty, 0},
        {"Do Not Sort after two",
         {{Act::Click, K::Size}, {Act::Click, K::Name}, {Act::Refresh}},
         empty,
         0},
    };
    // A paste that got through would leave a 9 in the box, a digit that no case can produce by
    // clicking.
    QGuiApplication::clipboard()->setText(QStringLiteral("9"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one window and one counter. Without this, a case would go on numbering
        // where the last one stopped.
        window->Reset();
        for (const Step& step : c.steps) {
            QLineEdit* box = window->sortBox(step.key);
            switch (step.act) {
            case Act::Click:
                QTest::mouseClick(box, Qt::LeftButton);
                break;
            case Act::RightClick:
                QTest::mouseClick(box, Qt::RightButton);
                break;
            case Act::Type:
                QTest::keyClick(box, step.character);
                break;
            case Act::Backspace:
                QTest::keyClick(box, Qt::Key_Backspace);
                break;
            case Act::Delete:
                // With the text selected, Delete has something to remove. With the cursor at the
                // end of " 1" it would change nothing even in an ordinary line edit, and the case
                // would prove nothing.
                box->selectAll();
                QTest::keyClick(box, Qt::Key_Delete);
                break;
            case Act::Paste:
                // The selection makes an accepted paste replace the whole text, so it could not be
                // missed in the comparison.
                box->selectAll();
                QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
                break;
            case Act::Refresh:
                QTest::mouseClick(window->commandRefresh, Qt::LeftButton);
                break;
            }
        }
        EXPECT_EQ(sortTexts(), c.texts);
        EXPECT_EQ(Main::sortPriorityCount, c.counter);
        for (const SortKeyInfo& info : kSortKeys) {
            QLineEdit* box = window->sortBox(info.key);
            // The colour has to follow the text in every case: white for a numbered box, the
            // shared empty-box colour otherwise. This also shows that clearing repaints the boxes
            // that had been numbered.
            const QColor expected = box->text().isEmpty() ? Main::unsetSortColor : Qt::white;
            EXPECT_EQ(frmSorvane::sortBoxColor(box), expected) << info.box;
        }
    }
}

TEST_F(MainWindowTest, AccessKeysReachTheirControls) {
    // Qt matches shortcuts against the active window, so without activation the Alt keys below
    // would reach no control.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    // The keys are sent to the window and not to a control, so only the access key can explain the
    // result. Z, G, W and P each belong to a single control; a second control with one of these
    // letters would turn the press into a mere change of focus.
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::AltModifier);
    EXPECT_TRUE(window->textSize->hasFocus()) << "Si&ze moves to its box";
    EXPECT_EQ(window->textSize->text(), "") << "without numbering it";

    // A button's access key presses it (shown as a short animated click).
    QTest::keyClick(window.get(), Qt::Key_G, Qt::AltModifier);
    // The animated click lets go of the button from a timer, so the state changes only after the
    // event loop has run; an immediate check would come too early.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->checkBareFormat->isChecked(); }));
    QTest::keyClick(window.get(), Qt::Key_W, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->checkUseWideFormat->isChecked(); }));
    QTest::keyClick(window.get(), Qt::Key_P, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->optionPrintWithoutViewing->isChecked(); }));

    // Either of the two controls is accepted, as the order in which they take turns is not laid
    // down here.
    QTest::keyClick(window.get(), Qt::Key_H, Qt::AltModifier);
    // Two controls share H: the first press moves the focus, as for every
    // shared access key.
    EXPECT_TRUE(window->commandSpecifyViewer->hasFocus() || window->checkHiddenFiles->hasFocus());
}

// ---------------------------------------------------------------------------
// Listing commands

TEST_F(MainWindowTest, EnterMakesAListingWithTheOptionsChosen) {
    // A complete run: the real interpreter executes the script, and a recording program plays the
    // viewer, so that the test can see that it was started and with which file.
    installInterpreter();
    std::filesystem::copy_file(RECORD_ARGS_PATH, programDir / "viewer");
    const std::string viewerPath = (programDir / "viewer").string();
    // The name is in capitals on disk, so finding "alpha.txt" in the listing later shows that the
    // lowercase option took effect.
    test::writeFile(listedDir / "Alpha.TXT", "a");

    QTest::mouseClick(window->textSize, Qt::LeftButton);
    QTest::mouseClick(window->textName, Qt::LeftButton);
    // Verbose is set by default, so this click switches it off, while the next one switches the
    // subfolders on. The script must therefore have /S and no /V.
    clickIndicator(window->checkVerbose);
    clickIndicator(window->checkIncludeSubfolders);
    QTest::mouseClick(window->commandSpecifyViewer, Qt::LeftButton);
    typeViewer(QString::fromStdString(viewerPath));
    QTest::mouseClick(viewer().cmdOK, Qt::LeftButton);
    EXPECT_EQ(window->optionView->text(), "&View with viewer");

    window->textDirectory->setFocus();
    QTest::keyClick(window->textDirectory, Qt::Key_Return);

    // The G in /O:GSN comes from grouping directories first, which is set by default, and S and N
    // follow in the order of the clicks, Size before Name. The runs of blanks and the CR LF
    // endings are compared too, so changing the spacing of the script breaks this test.
    EXPECT_EQ(scriptText(), "dir \"" + listedDir.str() + "\" /O:GSN     /S /L   > \"" +
                                listingFile() + "\"\r\nstart " + viewerPath + " \"" +
                                listingFile() + "\"\r\n");
    EXPECT_EQ(takeShownMessages().size(), 0u);
    ASSERT_NE(window->listingWindows().creatingNotice(), nullptr);
    EXPECT_TRUE(window->listingWindows().creatingNotice()->isVisible());

    // The interpreter lists the directory, then starts the viewer on the
    // listing.
    const auto started = test::waitForFile(viewerPath + ".args");
    ASSERT_TRUE(started.has_value()) << "the viewer was not started";
    EXPECT_NE(started->find(listingFile()), std::string::npos) << *started;
    // Read only after the viewer has started: the start command follows the dir command in the
    // script, so the listing is finished by then.
    EXPECT_NE(readFile(listingFile()).find("alpha.txt"), std::string::npos)
        << readFile(listingFile());
}

#ifndef _WIN32
TEST_F(MainWindowTest, AReadOnlyListingIsKeptAndNoViewerStartsOnIt) {
    installInterpreter();
    std::filesystem::copy_file(RECORD_ARGS_PATH, programDir / "viewer");
    test::writeFile(listingFile(), "the previous report\r\n");
    // The protection is set after the old report is written and before the click, so the
    // redirection in the script is what meets the read-only file.
    std::filesystem::permissions(listingFile(), std::filesystem::perms::owner_read);
    // Sets the viewer in the dialog's list without opening the dialog.
    window->viewerSpec()->viewerList().setCurrentText((programDir / "viewer").string());
    QTest::mouseClick(window->commandOK, Qt::LeftButton);
    EXPECT_TRUE(takeShownMessages().empty());
    // The check for a missing viewer.args means something only once the processes have ended; made
    // earlier, it would pass simply because the viewer had not started yet.
    test::waitForChildProcesses(); // the interpreter, which refuses the file
    EXPECT_EQ(readFile(listingFile()), "the previous report\r\n");
    EXPECT_EQ(std::filesystem::status(listingFile()).permissions(),
              std::filesystem::perms::owner_read);
    EXPECT_FALSE(std::filesystem::exists(programDir / "viewer.args"));
}
#endif

// Uses the start-up options apart from the print choice, so the script carries G, /V and /L from
// the boxes set by default. Output goes to lpt1: instead of the listing file, and no start line
// for a viewer follows.
TEST_F(MainWindowTest, PrintModeTellsBeforeTheScriptRuns) {
    installRecorder();
    clickIndicator(window->optionPrintWithoutViewing);
    QTest::mouseClick(window->commandOK, Qt::LeftButton);

    const auto shown = takeShownMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Previous report routed to printer.");
    EXPECT_EQ(shown[0].title, "Sorvane by Kestrum");
    EXPECT_EQ(shown[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(scriptText(), "dir \"" + listedDir.str() + "\" /O:G  /V /L   > lpt1:\r\n");
    EXPECT_EQ(window->listingWindows().creatingNotice(), nullptr) << "no notice in print mode";
}

TEST_F(MainWindowTest, PreviousReportButtons) {
    installRecorder();
    test::writeFile(listingFile(), "old listing\r\n");
    // Enter on a focused button presses that button, not "&OK".
    window->commandViewPreviousReport->setFocus();
    QTest::keyClick(window->commandViewPreviousReport, Qt::Key_Return);
    // The script is this one line: viewing the previous report must not contain a dir command,
    // which would overwrite the report.
    EXPECT_EQ(scriptText(), "start notepad.exe \"" + listingFile() + "\"\r\n");
    EXPECT_EQ(takeShownMessages().size(), 0u);

    QTest::mouseClick(window->commandPrintPreviousReport, Qt::LeftButton);
    // rfind with position 0 can match only at the very start, so a result of 0 means that the
    // script begins with "copy ". What stands between the command and the file name is left open.
    EXPECT_EQ(scriptText().rfind("copy ", 0), 0u) << scriptText();
    EXPECT_NE(scriptText().find("\"" + listingFile() + "\""), std::string::npos);
    EXPECT_NE(scriptText().find("lpt1:"), std::string::npos);
    const auto shown = takeShownMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Previous report routed to printer.");
}

TEST_F(MainWindowTest, BrowseShowsOneChooserWithoutMakingItModal) {
    // The null result before the first click is part of the contract, so a caller of
    // chooseDirectory() has to expect it.
    EXPECT_EQ(window->chooseDirectory(), nullptr) << "created on first use";
    QTest::mouseClick(window->commandBrowse, Qt::LeftButton);
    frmChooseDirectory* chooser = window->chooseDirectory();
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_FALSE(chooser->isModal());
    // Hiding stands for the user closing the chooser. The next click must bring back the same
    // object and not build a second one.
    chooser->hide();
    QTest::mouseClick(window->commandBrowse, Qt::LeftButton);
    EXPECT_EQ(window->chooseDirectory(), chooser);
    EXPECT_TRUE(chooser->isVisible());
}

TEST_F(MainWindowTest, FeedbackLinksOpenTheMailHandler) {
    QTest::mouseClick(window->Label4, Qt::LeftButton);
    QTest::mouseClick(window->imagePrintDirectory, Qt::LeftButton);
    const QStringList urls = platform::testing::takeOpenedUrls();
    // One address for each click; the label and the picture must both lead to the same place.
    ASSERT_EQ(urls.size(), 2);
    for (const QString& url : urls) {
        EXPECT_EQ(url, platform::feedbackUrl());
        // Checks the two ends of the address and leaves the recipient to feedbackUrl(). The blanks
        // in the subject are expected as they are, not percent-encoded.
        EXPECT_TRUE(url.startsWith("mailto:"));
        EXPECT_TRUE(url.endsWith("?Subject=Feedback about Sorvane"));
    }
    EXPECT_EQ(window->Label4->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(window->imagePrintDirectory->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(window->Label4->palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_EQ(takeShownMessages().size(), 0u);
}

// ---------------------------------------------------------------------------
// Ending the program

TEST_F(MainWindowTest, EveryWayOfEndingEndsAtOnceSavingNothing) {
    struct Case {
        const char* name;
        // Receives the window built for the case and ends it in one particular way.
        std::function<void(frmSorvane&)> act;
    };
    const Case cases[] = {
        {"Esc in the directory box",
         [](frmSorvane& w) { QTest::keyClick(w.textDirectory, Qt::Key_Escape); }},
        {"Esc in a sort box", [](frmSorvane& w) { QTest::keyClick(w.textName, Qt::Key_Escape); }},
        {"Esc on a check box",
         [](frmSorvane& w) { QTest::keyClick(w.checkVerbose, Qt::Key_Escape); }},
        {"Esc on a button",
         [](frmSorvane& w) { QTest::keyClick(w.commandViewPreviousReport, Qt::Key_Escape); }},
        {"&Close", [](frmSorvane& w) { QTest::mouseClick(w.commandCancel, Qt::LeftButton); }},
        {"closing the window", [](frmSorvane& w) { w.close(); }},
        {"Defa&ults answered No",
         [](frmSorvane& w) {
             // The box is answered while the click is still being handled, so the answer must
             // already be waiting. Answering No keeps the settings but ends the program all the
             // same.
             queueMessageBoxAnswer(MessageAnswer::No);
             QTest::mouseClick(w.Command1, Qt::LeftButton);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own window, because the action under test ends it.
        frmSorvane w;
        w.Form_Load();
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        // The sort choice, the changed check box and the opened viewer dialog give the ending
        // something it could wrongly save or leave on the screen.
        QTest::mouseClick(w.textSize, Qt::LeftButton);
        clickIndicator(w.checkHiddenFiles);
        QTest::mouseClick(w.commandSpecifyViewer, Qt::LeftButton);
        // Has to exist before the action, as a spy records only signals sent after its creation.
        // The count of exactly 1 also catches an ending that announces itself twice, for example
        // once from the button and again from the closing window.
        QSignalSpy ending(&w, &frmSorvane::programEnding);
        // The viewer dialog was opened last and may be the active window, so the main window is
        // brought back before keys are sent to it.
        w.activateWindow();
        c.act(w);
        EXPECT_EQ(ending.count(), 1);
        EXPECT_FALSE(w.isVisible());
        EXPECT_FALSE(w.viewerSpec()->isVisible()) << "open dialogs go with it";
        // No interpreter is installed in this test, so the directory starts out empty and a single
        // file in it would be one written by the program.
        EXPECT_TRUE(std::filesystem::is_empty(programDir.path())) << "nothing is saved";
        // Drops the question shown by the Defaults case, so that it does not turn up in a later
        // check of the messages.
        takeShownMessages();
    }
}

TEST_F(MainWindowTest, DefaultsAnsweredYesDeletesTheSettingsFileAndEnds) {
    test::writeFile(programDir / "sorvane.ini", "stored\r\n");
    QSignalSpy ending(window.get(), &frmSorvane::programEnding);
    queueMessageBoxAnswer(MessageAnswer::Yes);
    QTest::mouseClick(window->Command1, Qt::LeftButton);

    const auto shown = takeShownMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Restore options to the default list?");
    EXPECT_EQ(shown[0].title, "Sorvane - Reset Options to Defaults?");
    EXPECT_EQ(shown[0].buttons, MessageButtons::YesNo);
    EXPECT_FALSE(std::filesystem::exists(programDir / "sorvane.ini"));
    EXPECT_EQ(ending.count(), 1);

    // Without a file to delete it ends just the same.
    frmSorvane other;
    // The settings file is already gone through the first window, so this one goes through the
    // same question with nothing to delete. The handler is called directly because the window is
    // not shown.
    other.Form_Load();
    QSignalSpy otherEnding(&other, &frmSorvane::programEnding);
    queueMessageBoxAnswer(MessageAnswer::Yes);
    other.Command1_Click();
    EXPECT_EQ(otherEnding.count(), 1);
    EXPECT_EQ(takeShownMessages().size(), 1u);
}

// The answer decides only about the file: after No it must still hold the same bytes, yet the
// program ends exactly once, just as after Yes.
TEST_F(MainWindowTest, DefaultsAnsweredNoKeepsTheSettingsFile) {
    test::writeFile(programDir / "sorvane.ini", "stored\r\n");
    queueMessageBoxAnswer(MessageAnswer::No);
    QSignalSpy ending(window.get(), &frmSorvane::programEnding);
    QTest::mouseClick(window->Command1, Qt::LeftButton);
    EXPECT_EQ(readFile(programDir / "sorvane.ini"), "stored\r\n");
    EXPECT_EQ(ending.count(), 1);
    takeShownMessages();
}

} // namespace
} // namespace sorvane
