// `start` runs a recording program of the tests' own detached: found on
// PATH, as an absolute path, as a path with blanks; and through xdg-open,
// waited for, for the Windows viewer names and addresses.
#include "platform/process.h"
#include "platform/text.h"
#include "testing/cmd_test_support.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane::cmd {
namespace {

using test::TempDir;
using testing::readFile;
using testing::RunResult;

void installRecorder(const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::filesystem::copy_file(RECORD_START_PATH, path,
                               std::filesystem::copy_options::overwrite_existing);
    ::chmod(path.c_str(), 0755);
}

TEST(StartCommand, StartsTheViewerDetachedWithoutWaiting) {
    struct Case {
        const char* name;
        const char* script;    // BIN: a folder of recorders, FILE: the listing file
        const char* recorder;  // which recorder must have been started
        const char* arguments; // its arguments, one a line
        bool waited = false;   // the desktop's opener is waited for
    };
    const Case cases[] = {
        {"a program on PATH", R"(start viewer "FILE")", "viewer", "FILE\n"},
        {"an absolute path, unquoted", R"(start BIN/abs/viewer2 "FILE")", "viewer2", "FILE\n"},
        {"a path with blanks in the start \"\" form", R"(start "" "BIN/my tools/view" "FILE")",
         "view", "FILE\n"},
        {"a path with blanks written unquoted", R"(start BIN/my tools/view "FILE")", "view",
         "FILE\n"},
        {"more arguments, a quoted title", R"(start "Listing" viewer -n "FILE")", "viewer",
         "-n\nFILE\n"},
        {"a Windows viewer name opens the file with the desktop's application",
         R"(start notepad.exe "FILE")", "xdg-open", "FILE\n", true},
        {"another Windows viewer name, in another case", R"(start WordPad "FILE")", "xdg-open",
         "FILE\n", true},
        {"a mail address", R"(start "mailto:someone@example.org?Subject=Feedback about Sorvane")",
         "xdg-open", "mailto:someone@example.org?Subject=Feedback about Sorvane\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir work;
        std::string bin = work / "bin";
        std::string records = work / "records";
        std::filesystem::create_directories(records);
        installRecorder(bin + "/viewer");
        installRecorder(bin + "/xdg-open");
        installRecorder(bin + "/abs/viewer2");
        installRecorder(bin + "/my tools/view");
        std::string file = work / "Print Directory.txt";
        testing::writeFile(file, "listing\n");
        std::string script =
            platform::replaceAll(platform::replaceAll(c.script, "BIN", bin), "FILE", file) + "\r\n";
        std::string base = records + "/" + c.recorder;
        if (c.waited) {
            // Released at once: the interpreter waits for it to end.
            testing::writeFile(base + ".release", "");
        }

        RunResult run =
            testing::runScript(work, script,
                               {{"PATH", bin + ":/usr/bin:/bin"},
                                {"SORVANE_RECORD_FOLDER", records},
                                {"SORVANE_RECORD_TEST_SESSION", std::to_string(::getsid(0))}});
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.exitCode, 0);

        if (c.waited) {
            EXPECT_TRUE(std::filesystem::exists(base + ".finished")) << "not waited for";
            EXPECT_EQ(readFile(base + ".started"),
                      platform::replaceAll(c.arguments, "FILE", file) + "own session\n");
            continue;
        }
        // The interpreter has ended; the recorder runs on and waits for its
        // release, so start did not wait for it.
        ASSERT_TRUE(test::waitForFile(base + ".started")) << "not started";
        EXPECT_EQ(readFile(base + ".started"),
                  platform::replaceAll(c.arguments, "FILE", file) + "own session\n");
        EXPECT_FALSE(std::filesystem::exists(base + ".finished"));
        testing::writeFile(base + ".release", "");
        EXPECT_TRUE(test::waitForFile(base + ".finished"));
    }
}

TEST(StartCommand, AProgramThatCannotBeFoundIsAProblem) {
    TempDir work;
    std::string bin = work / "bin";
    std::filesystem::create_directories(bin);
    RunResult run =
        testing::runScript(work,
                           "start nosuchviewer \"/x/PrintDirectory.txt\"\r\n"
                           "start notepad \"/x/PrintDirectory.txt\"\r\n"
                           "start \"\" \"" +
                               work.str() + "/missing tools/view\" \"/x/PrintDirectory.txt\"\r\n",
                           {{"PATH", bin}});
    EXPECT_EQ(run.err,
              "Cannot find 'nosuchviewer'. Make sure you typed the name correctly, and then try "
              "again.\n"
              "Cannot open '/x/PrintDirectory.txt': no desktop application is set up to open it "
              "(xdg-open is missing).\n"
              "Cannot find '" +
                  work.str() +
                  "/missing tools/view'. Make sure you typed the name "
                  "correctly, and then try again.\n");
    EXPECT_EQ(run.exitCode, 1);
}

TEST(StartCommand, ADesktopWithoutAProgramForTextFilesIsAProblem) {
    auto opener = platform::findProgram("xdg-open");
    if (!opener) {
        GTEST_SKIP() << "xdg-open is not installed";
    }
    // The real xdg-open, in a desktop of nothing: no settings, no
    // applications, no display.
    TempDir work;
    std::string home = work / "home";
    std::filesystem::create_directories(home);
    std::string file = work / "PrintDirectory.txt";
    testing::writeFile(file, "listing\n");
    RunResult run = testing::runScript(work, "start notepad.exe \"" + file + "\"\r\n",
                                       {{"PATH", "/usr/bin:/bin"},
                                        {"HOME", home},
                                        {"XDG_CONFIG_HOME", home + "/.config"},
                                        {"XDG_DATA_HOME", home + "/.local/share"},
                                        {"XDG_CONFIG_DIRS", home + "/none"},
                                        {"XDG_DATA_DIRS", home + "/none"},
                                        {"XDG_CURRENT_DESKTOP", ""},
                                        {"DESKTOP_SESSION", ""},
                                        {"BROWSER", ""}});
    EXPECT_NE(run.err.find("Cannot open '" + file + "': no program is set to open text files"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("Choose one with \"Change Viewer ...\" in Sorvane."), std::string::npos)
        << run.err;
    EXPECT_EQ(run.exitCode, 1);
}

} // namespace
} // namespace sorvane::cmd
