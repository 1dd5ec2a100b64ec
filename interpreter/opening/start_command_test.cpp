// `start` runs a recording program of the tests' own detached: found on
// PATH, as an absolute path, as a path with blanks; and through xdg-open,
// waited for, for the Windows viewer names and addresses.
#include "platform/process.h"
#include "platform/text.h"
#include "testing/cmd_test_support.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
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

// A desktop of the test's own under home: no settings of the machine's, no
// display, no browser; with a viewer, the application for text files is a
// desktop entry that runs it.
std::map<std::string, std::string> desktopIn(const std::string& home,
                                             const std::string& viewer = "") {
    std::filesystem::create_directories(home + "/.config");
    std::filesystem::create_directories(home + "/.local/share/applications");
    if (!viewer.empty()) {
        testing::writeFile(home + "/.local/share/applications/sorvane-test-viewer.desktop",
                           "[Desktop Entry]\nType=Application\nName=Test viewer\nExec=" + viewer +
                               " %f\nMimeType=text/plain;\n");
        testing::writeFile(home + "/.config/mimeapps.list",
                           "[Default Applications]\ntext/plain=sorvane-test-viewer.desktop\n");
    }
    return {{"HOME", home},
            {"XDG_CONFIG_HOME", home + "/.config"},
            {"XDG_DATA_HOME", home + "/.local/share"},
            {"XDG_CONFIG_DIRS", home + "/none"},
            {"XDG_DATA_DIRS", home + "/none"},
            {"XDG_CURRENT_DESKTOP", ""},
            {"DESKTOP_SESSION", ""},
            {"BROWSER", ""}};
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

        // The desktop has an application for text files; the opener that
        // starts it is the recorder.
        auto environment = desktopIn(work / "home", bin + "/viewer");
        environment.insert({{"PATH", bin + ":/usr/bin:/bin"},
                            {"SORVANE_RECORD_FOLDER", records},
                            {"SORVANE_RECORD_TEST_SESSION", std::to_string(::getsid(0))}});
        RunResult run = testing::runScript(work, script, environment);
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
    // The real xdg-open, in a desktop of nothing. Once it finds no
    // application, its last ways out may end in success with nothing shown:
    // mailcap's run-mailcap has been seen to print "no view rule" and end
    // with 0, and a browser may take the file and show nothing.
    TempDir work;
    std::string fallbacks = work / "fallbacks";
    std::filesystem::create_directories(fallbacks);
    testing::writeFile(fallbacks + "/run-mailcap",
                       "#!/bin/sh\necho 'Error: no \"view\" rule for type \"text/plain\"' >&2\n");
    ::chmod((fallbacks + "/run-mailcap").c_str(), 0755);
    struct Case {
        const char* name;
        std::map<std::string, std::string> more;
    };
    const Case cases[] = {
        {"the machine's own programs", {{"PATH", "/usr/bin:/bin"}}},
        {"a mailcap that shows nothing", {{"PATH", fallbacks + ":/usr/bin:/bin"}}},
        {"a browser that shows nothing", {{"PATH", "/usr/bin:/bin"}, {"BROWSER", "true"}}},
    };
    std::string file = work / "PrintDirectory.txt";
    testing::writeFile(file, "listing\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto environment = desktopIn(work / "home");
        for (const auto& [name, value] : c.more) {
            environment[name] = value;
        }
        RunResult run =
            testing::runScript(work, "start notepad.exe \"" + file + "\"\r\n", environment);
        EXPECT_NE(run.err.find("Cannot open '" + file + "': no program is set to open text files"),
                  std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find("Choose one with \"Change Viewer ...\" in Sorvane."),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(run.exitCode, 1);
    }
}

TEST(StartCommand, AViewerThatIsKilledEndedAbnormally) {
    auto opener = platform::findProgram("xdg-open");
    if (!opener) {
        GTEST_SKIP() << "xdg-open is not installed";
    }
    // The desktop's application for text files is killed as it starts;
    // xdg-open runs it and waits for it (it does without a desktop of its
    // own, where a display is named).
    TempDir work;
    std::string viewer = work / "viewer";
    testing::writeFile(viewer, "#!/bin/sh\nkill -KILL $$\n");
    ::chmod(viewer.c_str(), 0755);
    std::string file = work / "PrintDirectory.txt";
    testing::writeFile(file, "listing\n");
    auto environment = desktopIn(work / "home", viewer);
    environment["PATH"] = "/usr/bin:/bin";
    // A display that is not there: the problem window, which opens at the
    // end of a run with problems and a display, cannot open and ends.
    environment["DISPLAY"] = ":sorvane-test-none";
    environment["QT_QPA_PLATFORM"] = "xcb";
    RunResult run = testing::runScript(work, "start notepad.exe \"" + file + "\"\r\n", environment);
    // Besides the problem, the error output holds the shell's word on the
    // kill and the problem window's failure to reach the named display.
    EXPECT_NE(run.err.find("Cannot open '" + file + "': the viewer ended abnormally (" + *opener +
                           ": ended with status 4).\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("no program is set"), std::string::npos) << run.err;
    EXPECT_EQ(run.exitCode, 1);
}

} // namespace
} // namespace sorvane::cmd
