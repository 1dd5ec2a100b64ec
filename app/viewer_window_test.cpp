// The viewer dialog as the main window uses it: the View caption, the
// viewer of the next listing, reverting the list.
#include "app/test_window.h"
#include "platform/file_dialog.h"
#include "viewer/viewer_dialog.h"
#include "viewer/viewer_rules.h"
#include "widgets/widgets.h"

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace sorvane {
namespace {

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::testing::queueMessageBoxAnswer;
using platform::testing::queueOpenFileAnswer;
using platform::testing::takeShownMessages;

// The fixed design list as a vector, so that it compares directly with what entries() returns.
std::vector<std::string> designEntries() {
    return {kDesignViewers.begin(), kDesignViewers.end()};
}
std::vector<std::string> startupEntries() {
    return {kStartupViewers.begin(), kStartupViewers.end()};
}

// A previous report is there to be viewed again.
class ViewerDialogTest : public test::WindowTest {
protected:
    // The base class runs first: it points the program at programDir and loads the window. The
    // report is then in place before a test clicks the button that views it.
    void SetUp() override {
        test::WindowTest::SetUp();
        test::writeFile(programDir / "PrintDirectory.txt", "old listing\r\n");
    }
};

// A viewer in a folder with a blank, as the file dialog gives it: in the
// system's form.
#ifdef _WIN32
const char* const kBrowsedViewer = "C:\\My Tools\\less";
#else
// The last part, "less", is what the View caption is expected to show after OK, while the list
// keeps the whole path.
const char* const kBrowsedViewer = "/opt/My Tools/less";
#endif

// At startup entry 0 is really selected and the caption agrees with it. This differs from the
// state after a revert, where the box shows a text but no entry is selected.
TEST_F(ViewerDialogTest, StartsHiddenWithTheStartupDefaults) {
    EXPECT_FALSE(viewer().isVisible());
    EXPECT_EQ(viewer().viewerList().entries(), startupEntries());
    EXPECT_EQ(viewer().viewerList().selectedIndex(), 0);
    EXPECT_EQ(viewer().viewerList().currentText(), "notepad.exe");
    EXPECT_EQ(window->optionView->text(), "&View with notepad.exe");

    // The dialog is not modal, so the main window stays usable while it is open.
    QTest::mouseClick(window->commandSpecifyViewer, Qt::LeftButton);
    EXPECT_TRUE(viewer().isVisible());
    EXPECT_FALSE(viewer().isModal());
}

// The startup list has four entries, 0 to 3, so a new viewer lands at index 4 and the count
// becomes 5. The caption shows only the file name, the list the full path.
TEST_F(ViewerDialogTest, OkAppendsATypedViewerAndSelectsIt) {
    QTest::mouseClick(window->commandSpecifyViewer, Qt::LeftButton);
    typeViewer("C:\\TOOLS\\VIEW.EXE");
    QTest::mouseClick(viewer().cmdOK, Qt::LeftButton);

    EXPECT_FALSE(viewer().isVisible());
    EXPECT_EQ(window->optionView->text(), "&View with VIEW.EXE");
    ViewerList& list = viewer().viewerList();
    EXPECT_EQ(list.count(), 5);
    EXPECT_EQ(list.entry(4), "C:\\TOOLS\\VIEW.EXE");
    EXPECT_EQ(list.selectedIndex(), 4);

    // Enter in the viewer box is the OK button; a known name is selected,
    // not added again, and the caption keeps the blanks as typed.
    QTest::mouseClick(window->commandSpecifyViewer, Qt::LeftButton);
    // The lookup ignores the outer blanks and finds entry 1, whose own text then replaces the
    // typed one in the box. The caption has two blanks after "with": its own and the typed one.
    typeViewer(" wordpad.exe ");
    QTest::keyClick(viewer().comboSpecifyViewer, Qt::Key_Return);
    EXPECT_FALSE(viewer().isVisible());
    EXPECT_EQ(list.count(), 5);
    EXPECT_EQ(list.selectedIndex(), 1);
    EXPECT_EQ(list.currentText(), "wordpad.exe");
    EXPECT_EQ(window->optionView->text(), "&View with  wordpad.exe ");
}

// Cancel leaves the caption and the list alone but does not restore the box. The next listing
// reads the box, so the script starts "true" while the caption still names notepad.exe.
TEST_F(ViewerDialogTest, CancelKeepsTheTypedTextForTheNextListing) {
    QTest::mouseClick(window->commandSpecifyViewer, Qt::LeftButton);
    typeViewer("true");
    QTest::mouseClick(viewer().commandCancel, Qt::LeftButton);

    EXPECT_FALSE(viewer().isVisible());
    EXPECT_EQ(window->optionView->text(), "&View with notepad.exe");
    EXPECT_EQ(viewer().viewerList().count(), 4);
    EXPECT_EQ(viewer().viewerList().currentText(), "true");

    QTest::mouseClick(window->commandViewPreviousReport, Qt::LeftButton);
    // The script is read straight after the click, so the window must have written it before the
    // click handler returns.
    EXPECT_EQ(scriptText(),
              "start true \"" + (programDir / "PrintDirectory.txt").string() + "\"\r\n");

    // Reopened, the dialog still shows what was typed.
    QTest::mouseClick(window->commandSpecifyViewer, Qt::LeftButton);
    EXPECT_EQ(viewer().comboSpecifyViewer->currentText(), "true");
}

// Both ways out behave like Cancel: the typed text stays. The spy counts programEnding, which
// would be emitted if the key press reached the main window and ended the program.
TEST_F(ViewerDialogTest, EscAndTheCloseBoxOnlyHideTheDialog) {
    QSignalSpy ending(window.get(), &frmSorvane::programEnding);
    QTest::mouseClick(window->commandSpecifyViewer, Qt::LeftButton);
    typeViewer("less");
    QTest::keyClick(viewer().comboSpecifyViewer, Qt::Key_Escape);
    EXPECT_FALSE(viewer().isVisible());

    // Esc has already hidden the dialog, so it is opened again to give close() something to hide.
    QTest::mouseClick(window->commandSpecifyViewer, Qt::LeftButton);
    viewer().close();
    EXPECT_FALSE(viewer().isVisible());
    EXPECT_EQ(viewer().viewerList().currentText(), "less");
    EXPECT_EQ(ending.count(), 0) << "the dialog's Esc does not end the program";
    EXPECT_TRUE(window->isVisible());
}

// The revert replaces the whole dialog object instead of refilling its list. Pointers taken before
// it go stale, which is why later checks fetch the dialog through viewer() again.
TEST_F(ViewerDialogTest, RevertAnsweredYesRecreatesTheDialogInItsDesignState) {
    QTest::mouseClick(window->commandSpecifyViewer, Qt::LeftButton);
    typeViewer("less");
    QTest::mouseClick(viewer().cmdOK, Qt::LeftButton);
    ASSERT_EQ(window->optionView->text(), "&View with less");

    QTest::mouseClick(window->commandSpecifyViewer, Qt::LeftButton);
    // A QPointer turns null when its object is destroyed, so the test can tell a destroyed dialog
    // from one that is merely hidden.
    QPointer<frmViewerSpec> old = window->viewerSpec();
    takeShownMessages();
    // The answer must be queued before the click, because the question is asked and answered while
    // the click is being handled.
    queueMessageBoxAnswer(MessageAnswer::Yes);
    QTest::mouseClick(old->commandResetViewerList, Qt::LeftButton);

    const auto shown = takeShownMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Restore your list of ASCII viewers to the default list?");
    EXPECT_EQ(shown[0].title, "Sorvane - Reset Sorvane Viewers?");
    EXPECT_EQ(shown[0].buttons, MessageButtons::YesNo);

    // The old dialog still exists here, so the two addresses are sure to differ.
    EXPECT_NE(window->viewerSpec(), old.data());
    EXPECT_FALSE(old->isVisible());
    // Deferred deletion waits for the event loop, which the test does not return to; sending these
    // events by hand carries it out now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull()) << "the old dialog is destroyed";

    EXPECT_FALSE(viewer().isVisible());
    EXPECT_EQ(viewer().viewerList().entries(), designEntries());
    EXPECT_EQ(viewer().viewerList().currentText(), "notepad");
    // No entry is selected although the box reads "notepad"; the OK further down matches that text
    // to entry 0.
    EXPECT_EQ(viewer().viewerList().selectedIndex(), -1);
    EXPECT_EQ(window->optionView->text(), "&View with notepad.exe");

    // The next listing uses the design text, and the new dialog works.
    QTest::mouseClick(window->commandViewPreviousReport, Qt::LeftButton);
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test: 0 on a match, npos otherwise.
    EXPECT_EQ(scriptText().rfind("start notepad \"", 0), 0u) << scriptText();
    QTest::mouseClick(window->commandSpecifyViewer, Qt::LeftButton);
    EXPECT_TRUE(viewer().isVisible());
    EXPECT_EQ(viewer().comboSpecifyViewer->currentText(), "notepad");
    QTest::mouseClick(viewer().cmdOK, Qt::LeftButton);
    EXPECT_EQ(window->optionView->text(), "&View with notepad");
    EXPECT_EQ(viewer().viewerList().selectedIndex(), 0);
}

// Answering No keeps the same dialog object, still open, with the added fifth entry and the
// caption from the earlier OK.
TEST_F(ViewerDialogTest, RevertAnsweredNoChangesNothing) {
    QTest::mouseClick(window->commandSpecifyViewer, Qt::LeftButton);
    typeViewer("less");
    QTest::mouseClick(viewer().cmdOK, Qt::LeftButton);
    QTest::mouseClick(window->commandSpecifyViewer, Qt::LeftButton);
    frmViewerSpec* before = window->viewerSpec();

    queueMessageBoxAnswer(MessageAnswer::No);
    QTest::mouseClick(viewer().commandResetViewerList, Qt::LeftButton);
    EXPECT_EQ(takeShownMessages().size(), 1u);
    EXPECT_EQ(window->viewerSpec(), before);
    EXPECT_TRUE(viewer().isVisible());
    EXPECT_EQ(viewer().viewerList().count(), 5);
    EXPECT_EQ(viewer().viewerList().currentText(), "less");
    EXPECT_EQ(window->optionView->text(), "&View with less");
}

TEST_F(ViewerDialogTest, BrowseSetsTheTextOnlyWhenAFileIsChosen) {
    QTest::mouseClick(window->commandSpecifyViewer, Qt::LeftButton);

    // An empty optional plays the user cancelling the file dialog; the box must then keep its
    // text.
    queueOpenFileAnswer(std::nullopt);
    QTest::mouseClick(viewer().cmdBrowse, Qt::LeftButton);
    const platform::OpenFileOptions asked = platform::testing::lastOpenFileOptions();
    EXPECT_EQ(asked.title, "Sorvane - Specify ASCII file viewer ...");
    EXPECT_EQ(asked.filter,
              "Executable Files (*.exe,*.com,*.bat)|*.exe;*.com;*.bat|All Files (*.*)|*.*");
    EXPECT_EQ(asked.flags, 0x80004);
    EXPECT_TRUE(asked.cancelError);
    EXPECT_EQ(viewer().viewerList().currentText(), "notepad.exe") << "cancelled";

    // A chosen file only fills the box, just as typing does. The list and the caption follow at
    // OK, which adds the path as entry 4.
    queueOpenFileAnswer(QString::fromUtf8(kBrowsedViewer));
    QTest::mouseClick(viewer().cmdBrowse, Qt::LeftButton);
    EXPECT_TRUE(viewer().isVisible());
    EXPECT_EQ(viewer().viewerList().currentText(), kBrowsedViewer);
    EXPECT_EQ(viewer().viewerList().count(), 4) << "not added before Ok";
    EXPECT_EQ(window->optionView->text(), "&View with notepad.exe");

    QTest::mouseClick(viewer().cmdOK, Qt::LeftButton);
    EXPECT_EQ(viewer().viewerList().count(), 5);
    EXPECT_EQ(viewer().viewerList().selectedIndex(), 4);
    EXPECT_EQ(window->optionView->text(), "&View with less");
}

// A browsed path survives Cancel in the same way as a typed one, and the script gets it with its
// folder.
TEST_F(ViewerDialogTest, BrowsedFileThenCancelIsTheNextViewer) {
    QTest::mouseClick(window->commandSpecifyViewer, Qt::LeftButton);
    queueOpenFileAnswer(QStringLiteral("/usr/bin/less"));
    QTest::mouseClick(viewer().cmdBrowse, Qt::LeftButton);
    QTest::mouseClick(viewer().commandCancel, Qt::LeftButton);

    EXPECT_EQ(window->optionView->text(), "&View with notepad.exe");
    QTest::mouseClick(window->commandViewPreviousReport, Qt::LeftButton);
    EXPECT_EQ(scriptText().rfind("start /usr/bin/less \"", 0), 0u) << scriptText();
}

// The label and the picture each open the same address, hence two equal entries. SetUp has emptied
// the record of opened addresses, so only these two clicks are counted.
TEST_F(ViewerDialogTest, FeedbackLinksOpenTheMailHandler) {
    QTest::mouseClick(window->commandSpecifyViewer, Qt::LeftButton);
    QTest::mouseClick(viewer().Label4, Qt::LeftButton);
    QTest::mouseClick(viewer().imagePrintDirectory, Qt::LeftButton);
    const QStringList urls = platform::testing::takeOpenedUrls();
    EXPECT_EQ(urls, QStringList({platform::feedbackUrl(), platform::feedbackUrl()}));
    // The label also has to look like a link: a hand cursor and blue text.
    EXPECT_EQ(viewer().Label4->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(viewer().Label4->palette().color(QPalette::WindowText), QColor(Qt::blue));
}

} // namespace
} // namespace sorvane
