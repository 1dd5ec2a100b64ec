/*
 * Tests the listing commands end to end in a temporary program folder, where a recording program
 * takes the interpreter's place. A test runs a command, then reads back the script file, the
 * recorded arguments and the messages shown. As the recorder does not carry out the script, tests
 * that need a previous report write the listing file themselves. Messages pile up until
 * takeShownMessages collects them, so a test that runs several commands collects between them to
 * tell their messages apart.
 */
#include "engine/creating_notice.h"
#include "engine/listing_script.h"
#include "platform/message_box.h"
#include "platform/program_directory.h"
#include "platform/test_support.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <gtest/gtest.h>

namespace sorvane {
namespace {

using platform::testing::takeShownMessages;

// A program folder of its own, with a recording program standing in for the
// interpreter, so that what the script runner was given can be read back.
class ListingScriptTest : public ::testing::Test {
protected:
    // The folder must be set before a command runs, since the script, the listing and the
    // interpreter are looked for there. The last call drops messages left over from an earlier
    // test.
    void SetUp() override {
        platform::setProgramDirectoryForTesting(dir.str());
        std::filesystem::copy_file(RECORD_ARGS_PATH, dir / "sorvane-cmd");
        takeShownMessages();
    }
    std::string script() const { return test::readFile(dir / "SoRvAnE.bat"); }
    std::string listing() const { return (dir / "PrintDirectory.txt").string(); }
    // The script is started without waiting, so the record may not exist yet when the command
    // returns; this waits for the file the recorder writes beside itself, named after it with
    // ".args" added.
    std::optional<std::string> interpreterArgs() const {
        return test::waitForFile((dir / "sorvane-cmd").string() + ".args");
    }

    test::TempDir dir;
};

TEST_F(ListingScriptTest, ViewModeWritesBothLinesRunsTheScriptAndShowsTheNotice) {
    ListingScript actions;
    ListingOptions options;
    options.textDirectory = "/data/My Files";
    actions.makeListing(options, 0, "notepad.exe");
    // Three blanks stand before ">": one ends the dir line and two come from the redirection text.
    EXPECT_EQ(script(), "dir \"/data/My Files\" /O:G  /V /L   > \"" + listing() +
                            "\"\r\nstart notepad.exe \"" + listing() + "\"\r\n");
    auto args = interpreterArgs();
    ASSERT_TRUE(args);
    // Compares what comes before "sid=": the interpreter's own path, then the script's path as its
    // one argument.
    EXPECT_EQ(args->substr(0, args->find("sid=")),
              (dir / "sorvane-cmd").string() + "\n" + (dir / "SoRvAnE.bat").string() + "\n");
    EXPECT_TRUE(takeShownMessages().empty());
    ASSERT_NE(actions.creatingNotice(), nullptr);
    EXPECT_TRUE(actions.creatingNotice()->isVisible());
}

TEST_F(ListingScriptTest, PrintModeTellsTheUserBeforeWritingAndShowsNoNotice) {
    ListingScript actions;
    ListingOptions options;
    options.textDirectory = "/data";
    options.optionView = false;
    options.optionPrintWithoutViewing = true;
    // Puts /A:H between /O:G and /V, where the view mode test above has just two blanks.
    options.checkHiddenFiles = 1;
    std::filesystem::path scriptPath = dir / "SoRvAnE.bat";
    actions.makeListing(options, 0, "notepad.exe");
    auto shown = takeShownMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Previous report routed to printer.");
    EXPECT_EQ(shown[0].title, "Sorvane by Kestrum");
    EXPECT_EQ(shown[0].buttons, platform::MessageButtons::Ok);
    EXPECT_EQ(script(), "dir \"/data\" /O:G /A:H /V /L   > lpt1:\r\n");
    EXPECT_EQ(actions.creatingNotice(), nullptr);
}

TEST_F(ListingScriptTest, WithoutAPreviousReportTheUserIsTold) {
    ListingScript actions;
    actions.viewPreviousReport("/usr/bin/less");
    actions.printPreviousReport();
    auto shown = takeShownMessages();
    ASSERT_EQ(shown.size(), 2u);
    for (const auto& message : shown) {
        EXPECT_EQ(message.text, "There is no previous report yet. Make a listing first.");
        EXPECT_EQ(message.title, "Sorvane by Kestrum");
        EXPECT_EQ(message.buttons, platform::MessageButtons::Ok);
    }
    // Both commands stopped at the missing listing, before writeAndRun, so there is neither a
    // script nor a record of a start.
    EXPECT_FALSE(std::filesystem::exists(dir / "SoRvAnE.bat")) << "nothing is written or run";
    EXPECT_FALSE(std::filesystem::exists(dir / "sorvane-cmd.args"));
}

TEST_F(ListingScriptTest, PreviousReportCommands) {
    ListingScript actions;
    // The previous-report commands ask only whether this file exists, so its content can be
    // anything; it is compared again at the end to show that it was left alone.
    test::writeFile(listing(), "old listing\r\n");
    actions.viewPreviousReport("/usr/bin/less");
    EXPECT_EQ(script(), "start /usr/bin/less \"" + listing() + "\"\r\n");
    EXPECT_TRUE(takeShownMessages().empty());

    actions.printPreviousReport();
    // The same script file is used again, and the print command's text has fully replaced the view
    // command's.
    EXPECT_EQ(script(), "copy \"" + listing() + "\" lpt1:\r\n");
    auto shown = takeShownMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Previous report routed to printer.");
    EXPECT_EQ(test::readFile(listing()), "old listing\r\n");
    EXPECT_EQ(actions.creatingNotice(), nullptr);
}

TEST_F(ListingScriptTest, AnInstalledViewerWithBlanksInItsPathIsQuoted) {
    std::filesystem::create_directory(dir / "my tools");
    const std::string viewer = (dir / "my tools" / "view").string();
    // The viewer has to exist as a file, or its path would go into the script unquoted despite the
    // blank.
    test::writeFile(viewer, "#!/bin/sh\n");
    test::writeFile(listing(), "old listing\r\n");
    ListingScript actions;
    actions.viewPreviousReport(viewer);
    EXPECT_EQ(script(), "start \"\" \"" + viewer + "\" \"" + listing() + "\"\r\n");
    // A folder is not a viewer: the text stays as typed.
    actions.viewPreviousReport((dir / "my tools").string());
    EXPECT_EQ(script(), "start " + (dir / "my tools").string() + " \"" + listing() + "\"\r\n");
}

// "~" lists the home folder; the folder it stands for is checked and quoted
// like a typed one.
TEST_F(ListingScriptTest, TildeListsTheHomeFolder) {
    const char* saved = std::getenv("HOME");
    // Copied into a string because the pointer from getenv may no longer hold the old value once
    // setenv has run.
    const std::string before = saved ? saved : "";
    const std::string home = (dir / "my home").string();
    ::setenv("HOME", home.c_str(), 1);
    ListingScript actions;
    ListingOptions options;
    // Only the "~" is replaced, so the pattern after it reaches the dir line unchanged. The home
    // folder itself is never created, which shows that expansion does not depend on its existing.
    options.textDirectory = "~/Projects/*.txt";
    options.optionView = false;
    options.optionPrintWithoutViewing = true;
    actions.makeListing(options, 0, "notepad.exe");
    takeShownMessages();
    EXPECT_EQ(script(), "dir \"" + home + "/Projects/*.txt\" /O:G  /V /L   > lpt1:\r\n");

    // Removes the first script, so that the last existence check can only find one written by the
    // refused command.
    std::filesystem::remove(dir / "SoRvAnE.bat");
    ::setenv("HOME", "/tmp/a\" & touch pwned & \"", 1);
    actions.makeListing(options, 0, "notepad.exe");
    auto shown = takeShownMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.contains("double quote"));
    EXPECT_FALSE(std::filesystem::exists(dir / "SoRvAnE.bat"));
    if (saved) {
        ::setenv("HOME", before.c_str(), 1);
    } else {
        ::unsetenv("HOME");
    }
}

TEST_F(ListingScriptTest, UnsafeDirectoryTextIsRefusedAndNothingIsWritten) {
    ListingScript actions;
    ListingOptions options;
    // Between quotes, the first inner quote would end the directory and the & would begin a second
    // command.
    options.textDirectory = "/tmp\" & touch pwned & \"";
    actions.makeListing(options, 0, "notepad.exe");
    auto shown = takeShownMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Sorvane by Kestrum");
    EXPECT_TRUE(shown[0].text.contains("double quote"));
    EXPECT_FALSE(std::filesystem::exists(dir / "SoRvAnE.bat"));
    EXPECT_EQ(actions.creatingNotice(), nullptr);
}

TEST_F(ListingScriptTest, FailuresToWriteOrStartAreReportedWithFileAndReason) {
    ListingScript actions;
    test::writeFile(listing(), "old listing\r\n");
    // The interpreter is missing: the script is written but cannot start.
    std::filesystem::remove(dir / "sorvane-cmd");
    actions.viewPreviousReport("less");
    auto shown = takeShownMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.contains("could not be started"));
    // When the start fails, the message names the interpreter that could not be run, not the
    // script.
    EXPECT_TRUE(shown[0].text.contains(QString::fromStdString((dir / "sorvane-cmd").string())));

    // A folder stands where the script belongs: the script cannot be written.
    std::filesystem::remove(dir / "SoRvAnE.bat");
    // A folder with the script's name makes the write fail whatever rights the test runs with,
    // root included.
    std::filesystem::create_directory(dir / "SoRvAnE.bat");
    actions.printPreviousReport();
    shown = takeShownMessages();
    ASSERT_EQ(shown.size(), 1u) << "no 'routed to printer' after a failure";
    EXPECT_TRUE(shown[0].text.contains("could not be written"));
    // When the write fails, the file named is the script itself.
    EXPECT_TRUE(shown[0].text.contains(QString::fromStdString((dir / "SoRvAnE.bat").string())));
}

TEST_F(ListingScriptTest, TheNoticeHidesOnEveryTickAndIsOnlyEverHidden) {
    ListingScript actions;
    actions.ShowCreatingNotice();
    frmCreatingListing* notice = actions.creatingNotice();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->windowTitle(), "Sorvane");
    // The interval is in milliseconds, so the notice stays up for five seconds.
    EXPECT_EQ(notice->Timer1->interval(), 5000);
    EXPECT_TRUE(notice->Timer1->isActive());
    EXPECT_TRUE(notice->isVisible());
    // Fire the tick rather than waiting five seconds for it.
    QMetaObject::invokeMethod(notice->Timer1, "timeout", Qt::DirectConnection);
    EXPECT_FALSE(notice->isVisible());
    actions.ShowCreatingNotice();
    // The second showing reuses the same window instead of making another, and its timer has to
    // run again or the notice would stay up.
    EXPECT_EQ(actions.creatingNotice(), notice);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(notice->Timer1->isActive());
}

} // namespace
} // namespace sorvane
