/*
 * Runs real child processes and checks what they received and how their end is reported. The
 * detached-start test copies a recorder program into a temporary folder, starts it and compares
 * the record it leaves; the POSIX tests further down let /bin/sh print what it was given, exit or
 * kill itself. Since a detached start returns without waiting for the program, the record is
 * waited for rather than read at once.
 */
#include "platform/process.h"
#include "testing/test_support.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#include "platform/windows_handle.h"

#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace sorvane::platform {
namespace {

#ifdef _WIN32
const char* const kExe = ".exe";
#else
const char* const kExe = "";
#endif

// A copy lets the test choose the program's name, here one with blanks, and puts the record,
// written beside the program, inside the temporary folder.
std::filesystem::path copyRecorder(const std::filesystem::path& to) {
    std::filesystem::copy_file(RECORD_ARGS_PATH, to);
    return to;
}

TEST(StartDetached, RunsTheProgramWithItsArgumentsDetached) {
    test::TempDir dir;
    auto program = copyRecorder(dir / (std::string("recorder with blank") + kExe));
    // Each argument holds something a command line can spoil: a blank, quotes, percent signs, and
    // a last backslash that would escape a closing quote.
    ASSERT_EQ(startDetached({program.string(), "first arg", "\"quoted\"", "%x%", "tail\\"}),
              std::nullopt);
    auto recorded = test::waitForFile(program.string() + ".args");
    ASSERT_TRUE(recorded);
    std::string expected = program.string() + "\nfirst arg\n\"quoted\"\n%x%\ntail\\\n";
    EXPECT_EQ(recorded->substr(0, expected.size()), expected);
#ifdef _WIN32
    // Minimised without taking the focus.
    EXPECT_NE(recorded->find("show=" + std::to_string(SW_SHOWMINNOACTIVE) + "\n"),
              std::string::npos)
        << *recorded;
#else
    // A detached child leads a session of its own, not ours.
    std::string sid = "sid=" + std::to_string(getsid(0)) + "\n";
    EXPECT_EQ(recorded->find(sid), std::string::npos);
#endif
}

#ifdef _WIN32
// The recorder renames its file into place; the rename holds the file open
// for deleting a moment after the new name appears, and a reader that sees
// the name then still reads the whole file.
TEST(StartDetached, ARecordIsReadWhileItsRenameStillHoldsIt) {
    test::TempDir dir;
    auto record = dir / "recorder.args";
    test::writeFile(record, "recorder\nfirst arg\n");
    // DELETE access on this handle makes another open fail unless the reader shares deletion too,
    // which is the state a rename leaves for a moment.
    UniqueHandle renaming(CreateFileW(record.c_str(), DELETE | SYNCHRONIZE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(renaming.valid());
    EXPECT_EQ(test::waitForFile(record), "recorder\nfirst arg\n");
}
#endif

TEST(StartDetached, ReportsWhyAProgramCannotStart) {
    test::TempDir dir;
    EXPECT_NE(startDetached({(dir / "missing").string()}), std::nullopt);
    EXPECT_NE(startDetached({"sorvane-no-such-program-on-path"}), std::nullopt);
    EXPECT_NE(startDetached({}), std::nullopt);
    // A file that exists but may not be executed.
    test::writeFile(dir / "plain.txt", "text");
    EXPECT_NE(startDetached({(dir / "plain.txt").string()}), std::nullopt);
}

TEST(ScriptRunner, IsTheInterpreterBesideTheProgram) {
#ifdef _WIN32
    EXPECT_EQ(
        scriptRunnerCommand("C:\\Sorvane", "C:\\Sorvane\\SoRvAnE.bat"),
        (std::vector<std::string>{"C:\\Sorvane\\sorvane-cmd.exe", "C:\\Sorvane\\SoRvAnE.bat"}));
    // A root folder already ends in its separator, which must not be doubled.
    EXPECT_EQ(scriptRunnerCommand("C:\\", "C:\\SoRvAnE.bat").front(), "C:\\sorvane-cmd.exe");
#else
    EXPECT_EQ(scriptRunnerCommand("/opt/sorvane", "/opt/sorvane/SoRvAnE.bat"),
              (std::vector<std::string>{"/opt/sorvane/sorvane-cmd", "/opt/sorvane/SoRvAnE.bat"}));
    EXPECT_EQ(scriptRunnerCommand("/", "/SoRvAnE.bat").front(), "/sorvane-cmd");
#endif
}

#ifndef _WIN32
TEST(StartProcess, HandsOverStreamsEnvironmentAndDescriptorsAndReportsExecFailures) {
    test::TempDir dir;
    const auto out = dir / "out.txt";
    test::writeFile(dir / "given.txt", "handed over\n");
    // O_CLOEXEC closes this number at exec, so the program can read the file only through the
    // duplicate made for it as 5.
    int given = ::open((dir / "given.txt").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(given, 0);
    ProcessOptions options;
    options.output = out.string();
    // Given variables replace the whole environment, so the shell expands
    // ${SORVANE_TEST_OURS-unset} to unset although the variable is set in ours.
    options.environment = std::vector<std::string>{"ONLY=this"};
    ::setenv("SORVANE_TEST_OURS", "not passed", 1);
    options.descriptors = {{given, 5}};
    // fd 3 is not handed over: the program sees only what it was given.
    StartedProcess started = startProcess(
        {"/bin/sh", "-c",
         "echo \"$ONLY ${SORVANE_TEST_OURS-unset}\"; cat <&5; cat <&3 2>/dev/null || echo no 3"},
        options);
    ::close(given);
    ::unsetenv("SORVANE_TEST_OURS");
    ASSERT_EQ(started.error, std::nullopt);
    EXPECT_EQ(waitForProcess(started.id), 0);
    EXPECT_EQ(test::readFile(out), "this unset\nhanded over\nno 3\n");

    StartedProcess failed = startProcess({(dir / "given.txt").string()}, ProcessOptions{});
    ASSERT_TRUE(failed.error);
    EXPECT_EQ(*failed.error, "Permission denied");
    EXPECT_EQ(failed.id, -1);
}

TEST(StartProcess, WaitingGivesTheStatusOrGivesUpAtTheDeadline) {
    EXPECT_EQ(runAndWait({"/bin/sh", "-c", "exit 0"}), std::nullopt);
    EXPECT_EQ(runAndWait({"/bin/sh", "-c", "exit 3"}), "ended with status 3");
    // SIGKILL is 9, and 128 + 9 = 137.
    EXPECT_EQ(runAndWait({"/bin/sh", "-c", "kill -9 $$"}), "ended with status 137");
    StartedProcess sleeper = startProcess({"sleep", "30"}, ProcessOptions{});
    ASSERT_EQ(sleeper.error, std::nullopt);
    // The sleeper outlasts 50 ms by far. Giving up leaves it uncollected, which is why the second
    // wait can still report its end.
    EXPECT_EQ(waitForProcessWithin(sleeper.id, std::chrono::milliseconds(50)), std::nullopt);
    ::kill(sleeper.id, SIGKILL);
    // The 20 seconds are an upper limit for the kill to take effect; the wait returns soon after
    // the process has ended.
    EXPECT_EQ(waitForProcessWithin(sleeper.id, std::chrono::seconds(20)), 128 + SIGKILL);
}

#endif

} // namespace
} // namespace sorvane::platform
