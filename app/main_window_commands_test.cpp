/*
 * Drives the main window through simulated clicks and key presses and checks what its commands
 * leave behind: the script text, the message boxes shown, the files in the program directory and
 * the programEnding signal. The tests work through the fixture's window and program directory, and
 * through two records: answers queued for message boxes still to come, and boxes already shown. An
 * answer therefore has to be queued before the click that asks the question, and shown messages
 * have to be taken before a later count is compared. Tests that run a script first install either
 * the real interpreter or a program that merely records its start.
 */
#include "app/creating_notice.h"
#include "app/listing_windows.h"
#include "app/main_module.h"
#include "app/main_window.h"
#include "app/main_window_fixture.h"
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
using test::clickIndicator;
using test::MainWindowTest;
using test::readFile;

// ---------------------------------------------------------------------------
// Listing commands

TEST_F(MainWindowTest, EnterMakesAListingWithTheOptionsChosen) {
    installInterpreter();
    // The recording program plays the viewer here. Once started it leaves a file with its own path
    // plus ".args", which the test waits for further down.
    std::filesystem::copy_file(RECORD_ARGS_PATH, programDir / "viewer");
    const std::string viewerPath = (programDir / "viewer").string();
    test::writeFile(listedDir / "Alpha.TXT", "a");

    // The click order is the sort priority: Size first and Name second must come out as SN.
    // Verbose is checked by design, so its click turns it off, while the click on Include
    // Subfolders turns that option on.
    QTest::mouseClick(window->textSize, Qt::LeftButton);
    QTest::mouseClick(window->textName, Qt::LeftButton);
    clickIndicator(window->checkVerbose);
    clickIndicator(window->checkIncludeSubfolders);
    QTest::mouseClick(window->commandSpecifyViewer, Qt::LeftButton);
    typeViewer(QString::fromStdString(viewerPath));
    QTest::mouseClick(viewer().cmdOK, Qt::LeftButton);
    // The caption carries just the file name of the viewer, not the full path that was typed.
    EXPECT_EQ(window->optionView->text(), "&View with viewer");

    window->textDirectory->setFocus();
    QTest::keyClick(window->textDirectory, Qt::Key_Return);

    // G comes from Group Directories First and /L from Lowercase, both checked by design; SN are
    // the two sort clicks and /S the subfolder click. /V is missing because Verbose was cleared.
    // The runs of spaces count too, as the whole text is compared.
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
    // The file was created as Alpha.TXT, so finding alpha.txt shows that /L reached the listing
    // itself.
    EXPECT_NE(readFile(listingFile()).find("alpha.txt"), std::string::npos)
        << readFile(listingFile());
}

#ifndef _WIN32
TEST_F(MainWindowTest, AReadOnlyListingIsKeptAndNoViewerStartsOnIt) {
    installInterpreter();
    std::filesystem::copy_file(RECORD_ARGS_PATH, programDir / "viewer");
    test::writeFile(listingFile(), "the previous report\r\n");
    // With owner read as the sole permission, the script's redirection cannot replace the old
    // report.
    std::filesystem::permissions(listingFile(), std::filesystem::perms::owner_read);
    window->viewerSpec()->viewerList().setCurrentText((programDir / "viewer").string());
    QTest::mouseClick(window->commandOK, Qt::LeftButton);
    EXPECT_TRUE(takeShownMessages().empty());
    test::waitForChildProcesses(); // the interpreter, which refuses the file
    EXPECT_EQ(readFile(listingFile()), "the previous report\r\n");
    EXPECT_EQ(std::filesystem::status(listingFile()).permissions(),
              std::filesystem::perms::owner_read);
    // This check depends on the wait above: without it, a missing record could just mean that the
    // viewer had not started yet.
    EXPECT_FALSE(std::filesystem::exists(programDir / "viewer.args"));
}
#endif

TEST_F(MainWindowTest, PrintModeTellsBeforeTheScriptRuns) {
    installRecorder();
    clickIndicator(window->optionPrintWithoutViewing);
    QTest::mouseClick(window->commandOK, Qt::LeftButton);

    const auto shown = takeShownMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Previous report routed to printer.");
    EXPECT_EQ(shown[0].title, "Sorvane by Kestrum");
    EXPECT_EQ(shown[0].buttons, MessageButtons::Ok);
    // Only the output option was changed, so the switches are those of the boxes checked by
    // design: G, /V and /L. The output goes to the printer port, so the recorder takes the
    // interpreter's place.
    EXPECT_EQ(scriptText(), "dir \"" + listedDir.str() + "\" /O:G  /V /L   > lpt1:\r\n");
    EXPECT_EQ(window->listingWindows().creatingNotice(), nullptr) << "no notice in print mode";
}

TEST_F(MainWindowTest, PreviousReportButtons) {
    installRecorder();
    test::writeFile(listingFile(), "old listing\r\n");
    // Enter on a focused button presses that button, not "&OK".
    window->commandViewPreviousReport->setFocus();
    QTest::keyClick(window->commandViewPreviousReport, Qt::Key_Return);
    // With the viewer left unchanged the script names notepad.exe. There is no dir line, since the
    // existing listing is opened as it is.
    EXPECT_EQ(scriptText(), "start notepad.exe \"" + listingFile() + "\"\r\n");
    EXPECT_EQ(takeShownMessages().size(), 0u);

    QTest::mouseClick(window->commandPrintPreviousReport, Qt::LeftButton);
    // rfind from position 0 can match only at the start, so this reads "begins with copy". It also
    // shows that the new script replaced the start line of the first button.
    EXPECT_EQ(scriptText().rfind("copy ", 0), 0u) << scriptText();
    EXPECT_NE(scriptText().find("\"" + listingFile() + "\""), std::string::npos);
    EXPECT_NE(scriptText().find("lpt1:"), std::string::npos);
    const auto shown = takeShownMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Previous report routed to printer.");
}

TEST_F(MainWindowTest, BrowseShowsOneChooserWithoutMakingItModal) {
    EXPECT_EQ(window->chooseDirectory(), nullptr) << "created on first use";
    QTest::mouseClick(window->commandBrowse, Qt::LeftButton);
    frmChooseDirectory* chooser = window->chooseDirectory();
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_FALSE(chooser->isModal());
    // Hiding must not discard the chooser: the next click has to bring back the same object, not
    // build a second one.
    chooser->hide();
    QTest::mouseClick(window->commandBrowse, Qt::LeftButton);
    EXPECT_EQ(window->chooseDirectory(), chooser);
    EXPECT_TRUE(chooser->isVisible());
}

TEST_F(MainWindowTest, FeedbackLinksOpenTheMailHandler) {
    QTest::mouseClick(window->Label4, Qt::LeftButton);
    QTest::mouseClick(window->imagePrintDirectory, Qt::LeftButton);
    const QStringList urls = platform::testing::takeOpenedUrls();
    ASSERT_EQ(urls.size(), 2);
    for (const QString& url : urls) {
        EXPECT_EQ(url, platform::feedbackUrl());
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
             // The answer has to be waiting before the click opens the box. No refuses the reset,
             // yet the program still ends.
             queueMessageBoxAnswer(MessageAnswer::No);
             QTest::mouseClick(w.Command1, Qt::LeftButton);
         }},
    };
    // Each case gets a window of its own, because the action under test closes it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmSorvane w;
        w.Form_Load();
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        // Changed options and an open viewer dialog are set up first, so that an unwanted save or
        // a dialog left behind would show in the checks below.
        QTest::mouseClick(w.textSize, Qt::LeftButton);
        clickIndicator(w.checkHiddenFiles);
        QTest::mouseClick(w.commandSpecifyViewer, Qt::LeftButton);
        // A spy counts from its construction on, so it has to exist before the action. Expecting
        // exactly 1 also catches a second emission while the window closes.
        QSignalSpy ending(&w, &frmSorvane::programEnding);
        w.activateWindow();
        c.act(w);
        EXPECT_EQ(ending.count(), 1);
        EXPECT_FALSE(w.isVisible());
        EXPECT_FALSE(w.viewerSpec()->isVisible()) << "open dialogs go with it";
        EXPECT_TRUE(std::filesystem::is_empty(programDir.path())) << "nothing is saved";
        // The Defaults case shows a box; taking it here keeps it out of later counts.
        takeShownMessages();
    }
}

TEST_F(MainWindowTest, DefaultsAnsweredYesDeletesTheSettingsFileAndEnds) {
    // The text is a mere marker, written after the window was set up; what matters here is whether
    // the file still exists.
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
    // The first half has already removed the file. This window is never shown, and its slot is
    // called directly.
    other.Form_Load();
    QSignalSpy otherEnding(&other, &frmSorvane::programEnding);
    queueMessageBoxAnswer(MessageAnswer::Yes);
    other.Command1_Click();
    EXPECT_EQ(otherEnding.count(), 1);
    EXPECT_EQ(takeShownMessages().size(), 1u);
}

TEST_F(MainWindowTest, DefaultsAnsweredNoKeepsTheSettingsFile) {
    test::writeFile(programDir / "sorvane.ini", "stored\r\n");
    queueMessageBoxAnswer(MessageAnswer::No);
    QSignalSpy ending(window.get(), &frmSorvane::programEnding);
    QTest::mouseClick(window->Command1, Qt::LeftButton);
    // Comparing the content, not just the file's existence, also catches a file rewritten with the
    // current options on the way out.
    EXPECT_EQ(readFile(programDir / "sorvane.ini"), "stored\r\n");
    EXPECT_EQ(ending.count(), 1);
    takeShownMessages();
}

} // namespace
} // namespace sorvane
