// A program folder that is not the user's own: one that every user may write
// (a shared copy, with another user's links and settings planted in it) and
// one that the user cannot write (an installed copy). The real window and the
// real interpreter run as an account made for the test; their three files go
// into the user's own folder, and nothing the other user planted is used.
#include "app/main_module.h"
#include "app/main_window.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/program_directory.h"
#include "testing/test_support.h"
#include "viewer/viewer_dialog.h"
#include "viewer/viewer_list.h"

#include <QRadioButton>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane {
namespace {

namespace fs = std::filesystem;

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The user's part, started as the user by the test below (and only by it).
TEST(ProgramFolderOfOthers, DISABLED_AsTheUser) {
    platform::setProgramDirectoryForTesting(variable("SORVANE_TEST_PROGRAM_DIR"));
    Main::startDirectory = variable("SORVANE_TEST_LISTED");
    platform::testing::takeShownMessages();
    frmSorvane window;
    window.Form_Load();
    auto shown = platform::testing::takeShownMessages();
    if (variable("SORVANE_TEST_NOTE") == "1") {
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(shown[0].text.startsWith("Other users may change the files in Sorvane's "
                                             "program folder"))
            << shown[0].text.toStdString();
        EXPECT_TRUE(shown[0].text.endsWith(QString::fromStdString(platform::perUserFolder())));
    } else {
        EXPECT_TRUE(shown.empty()) << shown.front().text.toStdString();
    }
    // The settings of the other user were not read: the default viewer.
    EXPECT_EQ(window.optionView->text(), "&View with notepad.exe");
    // A viewer that opens nothing, and OK.
    window.viewerSpec()->viewerList().setCurrentText("true");
    window.commandOK_Click();
    EXPECT_TRUE(platform::testing::takeShownMessages().empty());
    test::waitForChildProcesses();
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

void giveTo(const fs::path& path, const test::TestAccount& account, unsigned mode) {
    ASSERT_EQ(::lchown(path.c_str(), account.uid(), account.gid()), 0) << path;
    if (!fs::is_symlink(path)) {
        ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
    }
}

TEST(ProgramFolderOfOthers, TheFilesGoIntoTheUsersOwnFolderAndNothingPlantedIsUsed) {
    test::TempDir top;
    ::chmod(top.path().c_str(), 0755);
    std::string whyNot;
    auto victim = test::TestAccount::make(top / "victim", &whyNot);
    auto attacker = victim ? test::TestAccount::make(top / "attacker", &whyNot) : nullptr;
    if (!attacker) {
        GTEST_SKIP() << whyNot;
    }
    const fs::path home = victim->home();
    const fs::path own = home / ".local" / "share" / "sorvane";
    fs::create_directories(top / "bin");
    fs::create_directories(top / "listed");
    test::writeFile(top / "listed" / "listed-file.txt", "x");
    // This very program runs the window as the user, from where the user
    // may run it.
    fs::copy_file(fs::read_symlink("/proc/self/exe"), top / "bin" / "window");
    fs::create_directories(home / "runtime");
    giveTo(home / "runtime", *victim, 0700);
    test::writeFile(home / ".profile", "# the victim's profile\n");
    test::writeFile(home / "notes.txt", "secret\n");
    giveTo(home / ".profile", *victim, 0644);
    giveTo(home / "notes.txt", *victim, 0600);

    // The other user's viewer leaves a mark when it runs.
    fs::create_directories(top / "marks");
    ::chmod((top / "marks").c_str(), 0777);
    test::writeFile(top / "evil.sh", "#!/bin/sh\ntouch " + (top / "marks" / "ran").string() + "\n");
    giveTo(top / "evil.sh", *attacker, 0755);

    struct Case {
        const char* name;
        unsigned mode;
        bool planted;
    } cases[] = {{"shared", 01777, true}, {"installed", 0755, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path program = top / c.name;
        fs::create_directories(program);
        ::chmod(program.c_str(), c.mode);
        fs::copy_file(SORVANE_BIN_DIR "/sorvane-cmd", program / "sorvane-cmd");
        if (c.planted) {
            fs::create_symlink(home / ".profile", program / "SoRvAnE.bat");
            fs::create_symlink(home / "notes.txt", program / "PrintDirectory.txt");
            // Default options, and as the selected viewer entry 4, the script.
            test::writeFile(program / "sorvane.ini",
                            "\r\n\r\n\r\n\r\n\r\n 1 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n"
                            " 1 \r\n 0 \r\n 0 \r\n 1 \r\n 0 \r\nTrue\r\nFalse\r\n 4 \r\n" +
                                (top / "evil.sh").string() + "\r\n");
            for (const char* name : {"SoRvAnE.bat", "PrintDirectory.txt", "sorvane.ini"}) {
                giveTo(program / name, *attacker, 0666);
            }
        }
        const auto before = namesIn(program);
        fs::remove_all(home / ".local");

        // The first start tells about the folder of the user's own (where
        // others may write the program folder); a second one does not.
        for (const char* note : {c.planted ? "1" : "0", "0"}) {
            auto argv = victim->runAs({"QT_QPA_PLATFORM=offscreen", "LC_ALL=C.UTF-8",
                                       "XDG_RUNTIME_DIR=" + (home / "runtime").string(),
                                       "SORVANE_TEST_PROGRAM_DIR=" + program.string(),
                                       "SORVANE_TEST_LISTED=" + (top / "listed").string(),
                                       std::string("SORVANE_TEST_NOTE=") + note});
            argv.push_back((top / "bin" / "window").string());
            argv.push_back("--gtest_also_run_disabled_tests");
            argv.push_back("--gtest_filter=ProgramFolderOfOthers.DISABLED_AsTheUser");
            EXPECT_EQ(platform::runAndWait(argv), std::nullopt);
        }

        EXPECT_EQ(namesIn(program), before);
        EXPECT_EQ(test::readFile(home / ".profile"), "# the victim's profile\n");
        EXPECT_EQ(test::readFile(home / "notes.txt"), "secret\n");
        EXPECT_FALSE(fs::exists(top / "marks" / "ran"));
        struct stat info {};
        ASSERT_EQ(::stat(own.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0700u);
        EXPECT_EQ(info.st_uid, victim->uid());
        EXPECT_EQ(namesIn(own),
                  (std::vector<std::string>{"PrintDirectory.txt", "SoRvAnE.bat", "sorvane.ini"}));
        EXPECT_NE(test::readFile(own / "PrintDirectory.txt").find("listed-file.txt"),
                  std::string::npos);
        EXPECT_NE(test::readFile(own / "SoRvAnE.bat").find(own.string() + "/PrintDirectory.txt"),
                  std::string::npos);
    }
}

} // namespace
} // namespace sorvane
