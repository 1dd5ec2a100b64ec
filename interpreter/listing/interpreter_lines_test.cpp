// The command loop of sorvane-cmd: every line runs, and what it cannot do
// (an unknown command, a NUL, an unreadable script or subfolder) is reported.
#include "interpreter/listing/dir_listing_fixture.h"
#include "interpreter/opening/start_command.h"
#include "interpreter/script/text.h"
#include "platform/text.h"
#include "platform/unicode.h"
#include "testing/cmd_test_support.h"
#include "testing/listing_table.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace sorvane::cmd {
namespace {

using listing_fixture::Fixture;
using listing_fixture::kFuture;
using listing_fixture::makeFile;
using listing_fixture::setTimes;
using listing_fixture::utc;
using test::TempDir;
using testing::normalise;
using testing::readFile;
using testing::RunResult;
using testing::runTable;
using testing::ScriptCase;

// One script mixes lines that work with lines that are refused. Output and errors are checked
// together, so a loop that stopped early or skipped a report would show up in one of them.
TEST(Interpreter, RunsEveryLineAndReportsWhatItCannotDo) {
    TempDir work;
    std::string folder = work / "in";
    ::mkdir(folder.c_str(), 0755);
    testing::writeFile(folder + "/100% sure.txt", "x");
    std::string out1 = work / "one.txt";
    std::string out2 = work / "two.txt";
    // "%%" in a script stands for a single "%", so dir receives the real name "100% sure.txt". The
    // line with frobnicate ends in a bare "\n", the others in "\r\n", and both endings have to
    // work.
    std::string script = "@echo off\r\n"
                         "\r\n"
                         "dir \"" +
                         folder + "/100%% sure.txt\" /B  > \"" + out1 +
                         "\"\r\n"
                         "frobnicate \"x\"\n"
                         "dir \"" +
                         folder + "/*.none\" /B >\"" + out2 +
                         "\"\r\n"
                         "dir \"" +
                         folder +
                         "\" /Z\r\n"
                         "rem dir \"/ignored\"\r\n"
                         "dir \"" +
                         folder +
                         "\" /B /L\r\n"
                         // Output that cannot be written ends the script.
                         "dir \"" +
                         folder + "\" /B > \"" + work.str() +
                         "/no/such/dir/f.txt\"\r\n"
                         "dir \"/never\" /B\r\n";
    RunResult run = testing::runScript(work, script);
    EXPECT_EQ(testing::readFile(out1), "100% sure.txt\n");
    EXPECT_EQ(testing::readFile(out2), "") << "the redirection replaces the file even when "
                                              "nothing is listed";
    // Only the /B /L line writes here: the earlier listings are redirected, /Z is refused and rem
    // does nothing.
    EXPECT_EQ(run.out, "100% sure.txt\n");
    // The messages come in the order of the lines. None mentions "/never", which shows that the
    // script ended at the output it could not write.
    EXPECT_EQ(run.err,
              "'frobnicate' is not recognized as an internal or external command, operable "
              "program or batch file.\n"
              "File Not Found: " +
                  folder +
                  "/*.none\n"
                  "Invalid switch - \"Z\".\n"
                  "Cannot write to " +
                  work.str() + "/no/such/dir/f.txt: No such file or directory\n");
    EXPECT_EQ(run.exitCode, 1);

    // Had exit not ended the script, the dir after it would have left a message for the missing
    // folder.
    run = testing::runScript(work, "exit\r\ndir \"/never\" /B\r\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, 0);
}

TEST(Interpreter, RefusesANulInALineAndASwitchWithoutItsLetter) {
    TempDir work;
    const std::string tree = work / "tree";
    // Both "tree" and "tree/etc" exist, so a path cut at the NUL, or joined across it, would name
    // a real folder instead of failing as missing.
    std::filesystem::create_directories(tree + "/etc");
    testing::writeFile(tree + "/listed.txt", "");
    const std::string out = work / "out.txt";
    // Built by length, because a "\0" literal added to a string would end at once and add nothing.
    const std::string nul(1, '\0');
    // Four lines: a NUL inside the quoted path, a NUL after a switch, a lone "/" at the end, and a
    // lone "/" before the path.
    RunResult run =
        testing::runScript(work, "dir \"" + tree + nul + "/etc\" /B > \"" + out + "\"\r\n" +
                                     "dir \"" + tree + "\" /B " + nul + "\r\n" + "dir \"" + tree +
                                     "\" /B /\r\n" + "dir / \"" + tree + "\" /B\r\n");
    EXPECT_EQ(run.err, "The syntax of the command is incorrect.\n"
                       "The syntax of the command is incorrect.\n"
                       "Invalid switch - \"\".\n"
                       "Invalid switch - \"\".\n");
    // "tree" holds listed.txt, so a refused line that ran all the same would print that name.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.exitCode, 1);
    // The first line must be refused before its redirection creates the file.
    EXPECT_FALSE(std::filesystem::exists(out));
}

// Covers the two ways to start without a usable script: naming one that does not exist, and naming
// none, which prints the usage.
TEST(Interpreter, ReportsAScriptItCannotRead) {
    TempDir work;
    std::string missing = work / "missing.bat";
    RunResult run = testing::runCommand({testing::interpreterPath(), missing});
    EXPECT_EQ(run.err, "Cannot read the script " + missing + ": No such file or directory\n");
    EXPECT_EQ(run.exitCode, 1);
    run = testing::runCommand({testing::interpreterPath()});
    EXPECT_EQ(run.err, "Usage: sorvane-cmd SCRIPT\n");
}

TEST(Interpreter, ReportsAnUnreadableSubfolderAndGoesOn) {
    // Root reads every folder: as root, the interpreter runs as "nobody".
    auto ordinaryUser = testing::ordinaryUserPrefix();
    if (!ordinaryUser) {
        GTEST_SKIP() << "running as root without setpriv to drop to an ordinary user";
    }
    const std::vector<std::string>& prefix = *ordinaryUser;
    // The interpreter may run as another user, who has to pass through this folder to reach the
    // tree and the script; hence the open modes set here and on script.bat.
    TempDir work;
    ::chmod(work.str().c_str(), 0755);
    std::string folder = work / "tree";
    ::mkdir(folder.c_str(), 0755);
    ::mkdir((folder + "/closed").c_str(), 0755);
    ::mkdir((folder + "/open").c_str(), 0755);
    testing::writeFile(folder + "/open/f.txt", "x");
    ::chmod((folder + "/closed").c_str(), 0);
    std::string script = work / "script.bat";
    testing::writeFile(script, "dir \"" + folder + "\" /S /B\r\n");
    ::chmod(script.c_str(), 0644);
    // The prefix goes first, so that the command in it starts the interpreter with the script as
    // its argument.
    std::vector<std::string> argv = prefix;
    argv.push_back(testing::interpreterPath());
    argv.push_back(script);
    RunResult run = testing::runCommand(argv);
    // "closed" still appears, since its name is read from "tree"; only its contents are out of
    // reach. "open" comes after it, so its file shows that the walk went on.
    EXPECT_EQ(run.out, folder + "/closed\n" + folder + "/open\n" + folder + "/open/f.txt\n");
    EXPECT_EQ(run.err, "Cannot read the directory " + folder + "/closed: Permission denied\n");
    // One unreadable subfolder is enough for exit code 1, though everything else was listed.
    EXPECT_EQ(run.exitCode, 1);
}

} // namespace
} // namespace sorvane::cmd
