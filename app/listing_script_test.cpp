/*
 * Runs the listing commands and checks what they leave behind: the text of SoRvAnE.bat, the
 * messages shown, the notice, and the arguments a started program recorded. ListingScriptTest
 * gives each test a temporary program folder with a recorder in the interpreter's place. Taking
 * the shown messages also clears them, so a test that works in steps takes them between steps.
 * Programs run in the background: their results are awaited, and the folder goes away after the
 * children have ended. On POSIX, RealInterpreterTest links the built interpreter into that folder,
 * so that the scripts really run.
 */
#include "app/creating_notice.h"
#include "app/listing_windows.h"
#include "engine/listing_script.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/program_directory.h"
#include "platform/windows_text.h"
#include "testing/test_support.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#endif

namespace sorvane {
namespace {

using platform::testing::takeShownMessages;

// The recorder's last line tells how it was started: its session on POSIX,
// the window state it was asked for on Windows.
#ifdef _WIN32
const char* const kStartState = "show=";
#else
const char* const kStartState = "sid=";
#endif

// The listing commands with the windows the program gives them.
struct Actions : ListingWindows, ListingScript {
    // Bases are constructed in the order they are listed, so ListingWindows is complete when
    // ListingScript receives the reference to it. Swapping the two bases would hand over an object
    // that does not exist yet.
    Actions() : ListingScript(static_cast<ListingWindows&>(*this)) {}
};

// A program folder of its own, with a recording program standing in for the
// interpreter, so that what the script runner was given can be read back.
class ListingScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setProgramDirectoryForTesting(dir.str());
        // On POSIX the copy keeps the recorder's permissions, so it can be started under the
        // interpreter's name.
        std::filesystem::copy_file(RECORD_ARGS_PATH, interpreter());
        // Drops messages left over from an earlier test, so that the counts below start at zero.
        takeShownMessages();
    }
    // Every program started is our child: wait for all of them, so that none
    // writes into the folder while it is being removed.
    void TearDown() override { waitForChildren(); }
    static void waitForChildren() { test::waitForChildProcesses(); }
    std::filesystem::path interpreter() const { return dir / platform::interpreterFileName(); }
    std::string script() const { return test::readFile(dir / "SoRvAnE.bat"); }
    std::string listing() const { return (dir / "PrintDirectory.txt").string(); }
    // The recorder writes its arguments beside itself, to its own path with ".args" added. The
    // result is empty if that file does not turn up, so callers assert it before reading.
    std::optional<std::string> interpreterArgs() const {
        return test::waitForFile(interpreter().string() + ".args");
    }

    // Outlives TearDown, which is why waiting for the children there is early enough: the folder
    // is removed when the fixture is destroyed.
    test::TempDir dir;
};

TEST_F(ListingScriptTest, ViewModeWritesBothLinesRunsTheScriptAndShowsTheNotice) {
    Actions actions;
    ListingOptions options;
    options.textDirectory = "/data/My Files";
    actions.makeListing(options, 0, "notepad.exe");
    // The two blanks after /O:G are the empty place of the hidden files switch: with
    // checkHiddenFiles at 1 the print test below gets "/O:G /A:H /V". Both lines end in CR LF on
    // POSIX too.
    EXPECT_EQ(script(), "dir \"/data/My Files\" /O:G  /V /L   > \"" + listing() +
                            "\"\r\nstart notepad.exe \"" + listing() + "\"\r\n");
    auto args = interpreterArgs();
    ASSERT_TRUE(args);
    // The interpreter reads the very file written: on POSIX handed to it
    // open, on Windows by its name.
#ifdef _WIN32
    const std::string scriptArgument = (dir / "SoRvAnE.bat").string();
#else
    // The script arrives as descriptor 3, so the interpreter keeps reading the file it was given
    // even if the name SoRvAnE.bat is replaced meanwhile.
    const std::string scriptArgument = "/dev/fd/3";
#endif
    // The recording holds one argument to a line, the program's own path first. It is cut at the
    // start state, whose value differs from run to run.
    EXPECT_EQ(args->substr(0, args->find(kStartState)),
              interpreter().string() + "\n" + scriptArgument + "\n");
    EXPECT_TRUE(takeShownMessages().empty());
    ASSERT_NE(actions.creatingNotice(), nullptr);
    EXPECT_TRUE(actions.creatingNotice()->isVisible());
}

TEST_F(ListingScriptTest, PrintModeTellsTheUserBeforeWritingAndShowsNoNotice) {
    Actions actions;
    ListingOptions options;
    options.textDirectory = "/data";
    options.optionView = false;
    options.optionPrintWithoutViewing = true;
    options.checkHiddenFiles = 1;
    std::filesystem::path scriptPath = dir / "SoRvAnE.bat";
    actions.makeListing(options, 0, "notepad.exe");
    auto shown = takeShownMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Previous report routed to printer.");
    EXPECT_EQ(shown[0].title, "Sorvane by Kestrum");
    EXPECT_EQ(shown[0].buttons, platform::MessageButtons::Ok);
    // Printing needs a single line: the output of dir goes straight to lpt1:, with no listing file
    // and no viewer to start.
    EXPECT_EQ(script(), "dir \"/data\" /O:G /A:H /V /L   > lpt1:\r\n");
    EXPECT_EQ(actions.creatingNotice(), nullptr);
}

TEST_F(ListingScriptTest, WithoutAPreviousReportTheUserIsTold) {
    Actions actions;
    actions.viewPreviousReport("/usr/bin/less");
    actions.printPreviousReport();
    auto shown = takeShownMessages();
    // One message for each of the two commands.
    ASSERT_EQ(shown.size(), 2u);
    for (const auto& message : shown) {
        EXPECT_EQ(message.text, "There is no previous report yet. Make a listing first.");
        EXPECT_EQ(message.title, "Sorvane by Kestrum");
        EXPECT_EQ(message.buttons, platform::MessageButtons::Ok);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "SoRvAnE.bat")) << "nothing is written or run";
    EXPECT_FALSE(std::filesystem::exists(dir / "sorvane-cmd.args"));
}

TEST_F(ListingScriptTest, PreviousReportCommands) {
    Actions actions;
    // The previous report commands want an existing listing; without this file they would end in
    // the message of the test above.
    test::writeFile(listing(), "old listing\r\n");
    actions.viewPreviousReport("/usr/bin/less");
    EXPECT_EQ(script(), "start /usr/bin/less \"" + listing() + "\"\r\n");
    EXPECT_TRUE(takeShownMessages().empty());

    actions.printPreviousReport();
    // The second command replaces the script as a whole: the start line of the first is gone.
    EXPECT_EQ(script(), "copy \"" + listing() + "\" lpt1:\r\n");
    auto shown = takeShownMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Previous report routed to printer.");
    // The recorder does not carry out the script, so the listing must be just as it was written; a
    // change could only come from the commands themselves.
    EXPECT_EQ(test::readFile(listing()), "old listing\r\n");
    EXPECT_EQ(actions.creatingNotice(), nullptr);
}

TEST_F(ListingScriptTest, AnInstalledViewerWithBlanksInItsPathIsQuoted) {
    std::filesystem::create_directory(dir / "my tools");
    const std::string viewer = (dir / "my tools" / "view").string();
    test::writeFile(viewer, "#!/bin/sh\n");
    test::writeFile(listing(), "old listing\r\n");
    Actions actions;
    actions.viewPreviousReport(viewer);
    // The start command takes a first argument in quotes as a window title. The empty pair fills
    // that place, so that the quoted path after it is read as the program.
    EXPECT_EQ(script(), "start \"\" \"" + viewer + "\" \"" + listing() + "\"\r\n");
    // A folder is not a viewer: the text stays as typed.
    actions.viewPreviousReport((dir / "my tools").string());
    // Despite its blank, the path gets neither quotes nor an empty title, because it names a
    // folder and not a file.
    EXPECT_EQ(script(), "start " + (dir / "my tools").string() + " \"" + listing() + "\"\r\n");
}

#ifndef _WIN32
// "~" lists the home folder; the folder it stands for is checked and quoted
// like a typed one. (On Windows "~" is an ordinary character of a path.)
TEST_F(ListingScriptTest, TildeListsTheHomeFolder) {
    const char* saved = std::getenv("HOME");
    // A copy, since the pointer from getenv may no longer hold the old value once setenv has run.
    const std::string before = saved ? saved : "";
    // The blank in the name shows that the quotes go round the expanded path. The folder is not
    // created: the script is written without it.
    const std::string home = (dir / "my home").string();
    ::setenv("HOME", home.c_str(), 1);
    Actions actions;
    ListingOptions options;
    options.textDirectory = "~/Projects/*.txt";
    options.optionView = false;
    options.optionPrintWithoutViewing = true;
    actions.makeListing(options, 0, "notepad.exe");
    takeShownMessages();
    EXPECT_EQ(script(), "dir \"" + home + "/Projects/*.txt\" /O:G  /V /L   > lpt1:\r\n");

    // Removes the script of the first listing, so that its absence below proves the second one
    // wrote nothing.
    std::filesystem::remove(dir / "SoRvAnE.bat");
    ::setenv("HOME", "/tmp/a\" & touch pwned & \"", 1);
    actions.makeListing(options, 0, "notepad.exe");
    auto shown = takeShownMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.contains("double quote"));
    EXPECT_FALSE(std::filesystem::exists(dir / "SoRvAnE.bat"));
    // The pointer now merely tells whether HOME was set at all; the value comes from the copy. An
    // unset HOME is unset again rather than left empty.
    if (saved) {
        ::setenv("HOME", before.c_str(), 1);
    } else {
        ::unsetenv("HOME");
    }
}

// "~root" where a folder of that name exists is that folder, not root's home;
// beside it, "~root/" of a folder that is not there still is root's home.
TEST_F(ListingScriptTest, AFolderNamedLikeAHomeFolderWinsWhereItExists) {
    const std::filesystem::path before = std::filesystem::current_path();
    test::TempDir here;
    std::filesystem::create_directory(here / "~root");
    // "~root" is a relative name, so whether such a folder exists depends on the current
    // directory.
    std::filesystem::current_path(here.path());
    Actions actions;
    ListingOptions options;
    options.optionView = false;
    options.optionPrintWithoutViewing = true;
    options.textDirectory = "~root/*.txt";
    actions.makeListing(options, 0, "notepad.exe");
    // Read now, because the next listing writes its script to the same file.
    const std::string ownFolder = script();
    std::filesystem::remove(here / "~root");
    // The same text as before; the missing folder alone changes its meaning.
    actions.makeListing(options, 0, "notepad.exe");
    const std::string rootsHome = script();
    // Goes back before the temporary folder is removed, so that the process does not stay in a
    // directory that is gone.
    std::filesystem::current_path(before);
    takeShownMessages();
    EXPECT_EQ(ownFolder, "dir \"~root/*.txt\" /O:G  /V /L   > lpt1:\r\n");
    // Root's home differs between machines, so the test asks only that the typed name was
    // replaced.
    EXPECT_EQ(rootsHome.find("~root"), std::string::npos) << rootsHome;
}
#endif

TEST_F(ListingScriptTest, UnsafeDirectoryTextIsRefusedAndNothingIsWritten) {
    Actions actions;
    ListingOptions options;
    // The first double quote would end the quoted folder name in the dir line, and the rest would
    // be read as further commands.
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
    Actions actions;
    // Gets the commands past the check for a previous report, so that the failures below are the
    // ones reported.
    test::writeFile(listing(), "old listing\r\n");
    // The interpreter is missing: the script is written but cannot start.
    std::filesystem::remove(interpreter());
    actions.viewPreviousReport("less");
    auto shown = takeShownMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.contains("could not be started"));
    EXPECT_TRUE(shown[0].text.contains(QString::fromStdString(interpreter().string())));

    // A folder stands where the script belongs: the script cannot be written.
    std::filesystem::remove(dir / "SoRvAnE.bat");
    // The interpreter is still missing, yet the message is about writing: the script is written
    // before anything is started.
    std::filesystem::create_directory(dir / "SoRvAnE.bat");
    actions.printPreviousReport();
    shown = takeShownMessages();
    ASSERT_EQ(shown.size(), 1u) << "no 'routed to printer' after a failure";
    EXPECT_TRUE(shown[0].text.contains("could not be written"));
    EXPECT_TRUE(shown[0].text.contains(QString::fromStdString((dir / "SoRvAnE.bat").string())));
}

TEST_F(ListingScriptTest, TheNoticeHidesOnEveryTickAndIsOnlyEverHidden) {
    Actions actions;
    // Called directly, so no script is written and no program started.
    actions.ShowCreatingNotice();
    frmCreatingListing* notice = actions.creatingNotice();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->windowTitle(), "Sorvane");
    EXPECT_EQ(notice->Timer1->interval(), 5000);
    EXPECT_TRUE(notice->Timer1->isActive());
    EXPECT_TRUE(notice->isVisible());
    // Fire the tick rather than waiting five seconds for it.
    QMetaObject::invokeMethod(notice->Timer1, "timeout", Qt::DirectConnection);
    EXPECT_FALSE(notice->isVisible());
    actions.ShowCreatingNotice();
    // The notice is hidden and shown again, not made anew, so the pointer taken above stays valid.
    EXPECT_EQ(actions.creatingNotice(), notice);
    EXPECT_TRUE(notice->isVisible());
    // The timer repeats: a notice shown again is hidden by whichever tick comes next, which may be
    // sooner than five seconds.
    EXPECT_TRUE(notice->Timer1->isActive());
}

#ifndef _WIN32
// The faults below are POSIX ones: pipes, links, names no Windows folder
// may have, and the POSIX interpreter.

// Opens both ends of a FIFO once the deadline has passed, so that a test of
// code that would wait on it forever ends and can say so.
class FifoWatch {
public:
    // The thread starts inside the initialiser list and uses the mutex, the condition and both
    // flags at once. That works because thread_ is declared last and members are initialised in
    // the order of declaration.
    explicit FifoWatch(std::string path)
        : path_(std::move(path)), thread_([this] {
              std::unique_lock lock(mutex_);
              // The wait gives up the lock while it sleeps, so finish() can set the flag. It
              // yields false only when ten seconds have passed and finished_ is still false.
              if (!done_.wait_for(lock, std::chrono::seconds(10), [this] { return finished_; })) {
                  hung_ = true;
                  // Opening for reading and writing supplies both ends, so an open waiting for the
                  // other side can go on. O_NONBLOCK keeps this thread from getting stuck itself.
                  int fd = ::open(path_.c_str(), O_RDWR | O_NONBLOCK);
                  // Holds both ends open for a moment, so that the waiting code has time to get
                  // through before they close.
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
                  ::close(fd);
              }
          }) {}
    // True when the code under test had to be freed.
    bool finish() {
        {
            std::lock_guard lock(mutex_);
            // Set under the mutex: otherwise the change and its notification could fall between
            // the thread's look at the flag and its sleep, and the full ten seconds would pass.
            finished_ = true;
        }
        done_.notify_all();
        // After the join hung_ has its final value. A std::thread destroyed without a join ends
        // the whole program, so a test must reach finish() once before the watch goes out of
        // scope.
        thread_.join();
        return hung_;
    }

private:
    std::string path_;
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::atomic<bool> hung_ = false;
    // Must stay the last member; the constructor's thread uses those above it.
    std::thread thread_;
};

TEST_F(ListingScriptTest, AScriptNameThatIsAPipeIsRefusedWithoutWaiting) {
    const std::string script = (dir / "SoRvAnE.bat").string();
    ASSERT_EQ(::mkfifo(script.c_str(), 0644), 0);
    FifoWatch watch(script);
    Actions actions;
    ListingOptions options;
    options.textDirectory = dir.str();
    actions.makeListing(options, 0, "notepad.exe");
    // Comes before any assertion that could leave the test early, so that the watch is joined in
    // any case.
    EXPECT_FALSE(watch.finish()) << "writing the script waited on the pipe";
    auto shown = takeShownMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.contains("could not be written"));
    EXPECT_TRUE(shown[0].text.contains("not a regular file"));
    // The pipe is left in place, neither removed nor replaced by a script.
    EXPECT_TRUE(std::filesystem::is_fifo(script));
    EXPECT_EQ(actions.creatingNotice(), nullptr);
}

TEST_F(ListingScriptTest, AScriptNameThatIsALinkStaysALinkAndItsTargetIsReplacedWhole) {
    std::filesystem::create_directory(dir / "elsewhere");
    const auto target = dir / "elsewhere" / "real.bat";
    test::writeFile(target, "rem the old script, longer than the new one\r\n");
    // The link's target is relative and counts from the folder that holds the link, not from the
    // current directory.
    std::filesystem::create_symlink("elsewhere/real.bat", dir / "SoRvAnE.bat");
    // Opened before the command runs: the descriptor stays with the old file even when another
    // takes over its name.
    int old = ::open(target.c_str(), O_RDONLY);
    ASSERT_GE(old, 0);

    test::writeFile(listing(), "old listing\r\n");
    Actions actions;
    actions.viewPreviousReport("less");
    // Also waits until the interpreter has started and recorded its arguments.
    ASSERT_TRUE(interpreterArgs());
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "SoRvAnE.bat"));
    EXPECT_EQ(test::readFile(target), "start less \"" + listing() + "\"\r\n");
    // The old file was replaced, not emptied and rewritten: what a reader
    // had open stays whole.
    char buffer[128] = {};
    // Reads from the start of the old file. Its 45 bytes fit the buffer; a failed read gives -1,
    // which becomes an empty string below.
    ssize_t got = ::pread(old, buffer, sizeof buffer - 1, 0);
    ::close(old);
    EXPECT_EQ(std::string(buffer, got > 0 ? static_cast<std::size_t>(got) : 0),
              "rem the old script, longer than the new one\r\n");
    // One entry means that the replacement left no temporary file beside the target.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "elsewhere"), {}), 1);
}

TEST_F(ListingScriptTest, AProgramFolderThatCannotBeQuotedIsRefusedAndNothingRuns) {
    for (const char* name : {"qq\" x", "line\nbreak", "carriage\rreturn", "tab\there", "bell\a"}) {
        SCOPED_TRACE(name);
        const auto folder = dir / name;
        std::filesystem::create_directory(folder);
        // Each folder gets a working recorder, so a command that was not refused would leave an
        // .args file behind.
        std::filesystem::copy_file(RECORD_ARGS_PATH, folder / "sorvane-cmd");
        platform::setProgramDirectoryForTesting(folder.string());
        Actions actions;
        ListingOptions options;
        options.textDirectory = dir.str();
        actions.makeListing(options, 0, "notepad.exe");
        options.optionView = false;
        options.optionPrintWithoutViewing = true;
        actions.makeListing(options, 0, "notepad.exe");
        // This folder holds no listing, yet the message must name the folder: its name is checked
        // before the search for a previous report.
        actions.viewPreviousReport("notepad.exe");
        actions.printPreviousReport();
        auto shown = takeShownMessages();
        ASSERT_EQ(shown.size(), 4u) << "one refusal for each command, nothing else";
        for (const auto& message : shown) {
            EXPECT_EQ(message.title, "Sorvane by Kestrum");
            EXPECT_TRUE(message.text.contains(QString::fromStdString(folder.string())));
        }
        // The first letter of the name picks the expected reason. A carriage return counts as a
        // line break like "\n", while the tab and the bell are control characters.
        EXPECT_TRUE(shown[0].text.contains(name[0] == 'q'   ? "double quote"
                                           : name[0] == 'l' ? "line break"
                                           : name[0] == 'c' ? "line break"
                                                            : "control character"));
        EXPECT_FALSE(std::filesystem::exists(folder / "SoRvAnE.bat"));
        EXPECT_FALSE(std::filesystem::exists(folder / "sorvane-cmd.args"));
        EXPECT_EQ(actions.creatingNotice(), nullptr);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "SoRvAnE.bat"));
}

// With the real interpreter in the program folder.
class RealInterpreterTest : public ListingScriptTest {
protected:
    void SetUp() override {
        // The base class has just put the recorder under this name, so it must be removed before
        // the link can be made.
        ListingScriptTest::SetUp();
        std::filesystem::remove(dir / "sorvane-cmd");
        std::filesystem::create_symlink(SORVANE_BIN_DIR "/sorvane-cmd", dir / "sorvane-cmd");
        // PATH must stay first: the printing test reads it as saved_[0].
        saved_ = {
            {"PATH", std::nullopt}, {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}};
        for (auto& [name, value] : saved_) {
            const char* now = std::getenv(name.c_str());
            value = now ? std::optional<std::string>(now) : std::nullopt;
        }
        // No problem window: problems are read from the results.
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
    }
    void TearDown() override {
        // Waits for the children first, then puts the environment back.
        ListingScriptTest::TearDown();
        for (const auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }

    // The variables with their values before the test; an empty optional means that the variable
    // was not set.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(RealInterpreterTest, TwoWindowsPrintingAtOnceEachListTheirOwnFolder) {
    // A stand-in spooler on PATH that keeps each job it is handed.
    const auto bin = dir / "bin";
    const auto jobs = dir / "jobs";
    std::filesystem::create_directories(bin);
    std::filesystem::create_directories(jobs);
    // The job is written under a hidden name and renamed when complete, so that "job." files are
    // whole. $$ is the process number of the shell, which keeps two jobs printed at once apart.
    test::writeFile(bin / "lp", "#!/bin/sh\ncat > \"" + jobs.string() + "/.job.$$\" && mv \"" +
                                    jobs.string() + "/.job.$$\" \"" + jobs.string() +
                                    "/job.$$\"\n");
    std::filesystem::permissions(bin / "lp", std::filesystem::perms::owner_all);
    const std::string path = saved_[0].second.value_or("/usr/bin:/bin");
    ::setenv("PATH", (bin.string() + ":" + path).c_str(), 1);

    const auto one = dir / "folder one";
    const auto two = dir / "folder two";
    std::filesystem::create_directories(one);
    std::filesystem::create_directories(two);
    // Two sets of windows share one program folder and therefore one script name, as two running
    // programs would.
    Actions first;
    Actions second;
    ListingOptions options;
    options.optionView = false;
    options.optionPrintWithoutViewing = true;
    options.checkLowercase = 0; // the headings name the folders as they are
    // Whether the two runs overlap is a matter of timing, so one round would prove little.
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        options.textDirectory = one.string();
        first.makeListing(options, 0, "notepad.exe");
        options.textDirectory = two.string();
        // Writes the script again while the first interpreter may still be reading its own; that
        // one must go on to list "folder one".
        second.makeListing(options, 0, "notepad.exe");
        ASSERT_EQ(takeShownMessages().size(), 2u);
        // Both interpreters are our children and end after their job.
        waitForChildren();
        std::vector<std::string> listed;
        for (const auto& job : std::filesystem::directory_iterator(jobs)) {
            std::string text = test::readFile(job.path());
            // The line end in the search text makes the folder's name match whole, not as the
            // beginning of a longer one.
            listed.push_back(
                text.find("Directory of " + one.string() + "\n") != std::string::npos   ? "one"
                : text.find("Directory of " + two.string() + "\n") != std::string::npos ? "two"
                                                                                        : "?");
            // Clears the jobs, so that the next round counts its own two.
            std::filesystem::remove(job.path());
        }
        // The jobs may be found in either order. Once sorted, a folder listed twice shows as
        // "one", "one" and fails.
        std::sort(listed.begin(), listed.end());
        ASSERT_EQ(listed, (std::vector<std::string>{"one", "two"}));
    }
}

TEST_F(RealInterpreterTest, AViewerPathHoldingARedirectionSignIsQuotedAndStarts) {
    // The name has no blank, so the ">" alone must bring about the quotes; without them the
    // interpreter would take "x" and what follows for the target of a redirection.
    const auto folder = dir / "vw>x";
    std::filesystem::create_directories(folder);
    const auto viewer = folder / "view.sh";
    std::filesystem::copy_file(RECORD_ARGS_PATH, viewer);
    test::writeFile(listing(), "old listing\r\n");
    Actions actions;
    actions.viewPreviousReport(viewer.string());
    EXPECT_EQ(script(), "start \"\" \"" + viewer.string() + "\" \"" + listing() + "\"\r\n");
    waitForChildren();
    // The viewer is started by the interpreter and is not a child of this process, so the wait
    // above does not cover it; its recording is awaited instead.
    auto args = test::waitForFile(viewer.string() + ".args");
    ASSERT_TRUE(args) << "the viewer was not started";
    // The viewer got the listing's path as its one argument, with the quotes removed.
    EXPECT_EQ(args->substr(0, args->find("sid=")), viewer.string() + "\n" + listing() + "\n");
    EXPECT_TRUE(takeShownMessages().empty());
}

#endif

} // namespace
} // namespace sorvane
