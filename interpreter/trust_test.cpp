// Files that are not the user's to replace: read-only targets of a script's
// redirections and copies, and links that another user made in a folder that
// others may write, run by the real interpreter as real users.
#include "platform/text_file.h"
#include "testing/cmd_test_support.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane::cmd {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using testing::readFile;
using testing::RunResult;
using testing::writeFile;

unsigned modeOf(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(ReadOnlyFiles, RedirectionsAndCopiesRefuseThemWithTheSystemsWordsRootIncluded) {
    TempDir dir;
    fs::create_directory(dir / "listed");
    writeFile(dir / "listed" / "a.txt", "a");
    writeFile(dir / "source.txt", "new text\r\n");
    const std::string keep = (dir / "keep.txt").string();
    const std::string listed = (dir / "listed").string();
    struct Case {
        std::string script;
        std::string problem;
    } cases[] = {
        {"dir \"" + listed + "\" /B > \"" + keep + "\"\r\n",
         "Cannot write to " + keep + ": Access is denied."},
        {"dir \"" + listed + "\" /B >> \"" + keep + "\"\r\n",
         "Cannot write to " + keep + ": Access is denied."},
        {"copy \"" + (dir / "source.txt").string() + "\" \"" + keep + "\"\r\n",
         "Cannot copy to " + keep + ": Access is denied."},
        // Into a folder: the file of the same name there is the target.
        {"copy \"" + (dir / "listed" / "keep.txt").string() + "\" \"" + dir.str() + "\"\r\n",
         "Cannot copy to " + dir.str() + "/keep.txt: Access is denied."},
    };
    writeFile(dir / "listed" / "keep.txt", "other text\r\n");
    for (const Case& c : cases) {
        writeFile(keep, "kept\r\n");
        ::chmod(keep.c_str(), 0444);
        RunResult run = testing::runScript(dir, c.script);
        EXPECT_EQ(run.exitCode, 1) << c.script;
        EXPECT_NE(run.err.find(c.problem), std::string::npos) << c.script << run.err;
        EXPECT_EQ(readFile(keep), "kept\r\n") << c.script;
        EXPECT_EQ(modeOf(keep), 0444u) << c.script;
        ::chmod(keep.c_str(), 0644);
    }
}

// Two ordinary accounts made for the test: the victim runs the interpreter,
// the attacker owns links planted where the victim's script writes.
class SharedFolders : public ::testing::Test {
protected:
    void SetUp() override {
        std::string whyNot;
        fs::permissions(top.path(), fs::perms::owner_all | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read |
                                        fs::perms::others_exec);
        victim = test::TestAccount::make(top / "victim", &whyNot);
        attacker = victim ? test::TestAccount::make(top / "attacker", &whyNot) : nullptr;
        if (!attacker) {
            GTEST_SKIP() << whyNot;
        }
        fs::create_directories(top / "bin");
        fs::copy_file(testing::interpreterPath(), top / "bin" / "sorvane-cmd");
        fs::create_directories(top / "listed");
        writeFile(top / "listed" / "a.txt", "a");
        notes = victim->home() / "notes.txt";
    }

    // A folder of the given mode and owner under the top folder.
    fs::path folder(const std::string& name, unsigned mode, unsigned uid, unsigned gid) {
        const fs::path path = top / name;
        fs::create_directories(path);
        EXPECT_EQ(::chown(path.c_str(), uid, gid), 0);
        EXPECT_EQ(::chmod(path.c_str(), mode), 0);
        return path;
    }

    // The victim's private notes, and a link to them owned by uid.
    void plant(const fs::path& link, unsigned uid) {
        writeFile(notes, "secret\n");
        ASSERT_EQ(::chown(notes.c_str(), victim->uid(), victim->gid()), 0);
        ASSERT_EQ(::chmod(notes.c_str(), 0600), 0);
        fs::remove(link);
        fs::create_symlink(notes, link);
        ASSERT_EQ(::lchown(link.c_str(), uid, victim->gid()), 0);
    }

    // Runs the script as the victim.
    RunResult runAsVictim(const std::string& script) {
        const fs::path path = top / "script.bat";
        writeFile(path, script);
        ::chmod(path.c_str(), 0644);
        std::vector<std::string> argv = victim->runAs({"LC_ALL=C.UTF-8", "TZ=UTC"});
        argv.push_back((top / "bin" / "sorvane-cmd").string());
        argv.push_back(path.string());
        return testing::runCommand(argv);
    }

    TempDir top;
    std::unique_ptr<test::TestAccount> victim;
    std::unique_ptr<test::TestAccount> attacker;
    fs::path notes;
};

TEST_F(SharedFolders, ALinkIsFollowedOnlyWhenTheUserOrTheFoldersOwnerMadeIt) {
    const unsigned users = victim->gid(); // both accounts' group
    const fs::path sticky = folder("sticky", 01777, 0, 0);
    const fs::path open = folder("open", 0777, 0, 0);
    const fs::path group = folder("group", 0775, 0, users);
    const fs::path own = folder("victim/own", 0755, victim->uid(), users);
    struct Case {
        fs::path folder;
        unsigned linkOwner;
        bool followed;
    } cases[] = {
        {sticky, attacker->uid(), false},
        {sticky, victim->uid(), true},
        {sticky, 0, true},
        {open, attacker->uid(), false},
        {open, victim->uid(), true},
        {open, 0, true},
        {group, attacker->uid(), false},
        {group, victim->uid(), true},
        {group, 0, true},
        // Where no one else may write, any link is followed, as before.
        {own, attacker->uid(), true},
        {own, 0, true},
    };
    const std::string listed = (top / "listed").string();
    for (const Case& c : cases) {
        const fs::path link = c.folder / "PrintDirectory.txt";
        plant(link, c.linkOwner);
        RunResult run = runAsVictim("dir \"" + listed + "\" /B > \"" + link.string() + "\"\r\n");
        const std::string what = link.string() + " owned by " + std::to_string(c.linkOwner);
        EXPECT_TRUE(fs::is_symlink(link)) << what;
        EXPECT_EQ(modeOf(notes), 0600u) << what;
        if (c.followed) {
            EXPECT_EQ(run.exitCode, 0) << what << run.err;
            EXPECT_EQ(readFile(notes), "a.txt\n") << what;
        } else {
            EXPECT_EQ(run.exitCode, 1) << what;
            EXPECT_NE(
                run.err.find("Cannot write to " + link.string() + ": " + platform::kForeignLink),
                std::string::npos)
                << what << run.err;
            EXPECT_EQ(readFile(notes), "secret\n") << what;
        }
    }

    // Appending and copying obey the same rule.
    writeFile(top / "listed" / "b.txt", "copied\n");
    const fs::path link = sticky / "log.txt";
    for (const std::string& script :
         {"dir \"" + listed + "\" /B >> \"" + link.string() + "\"\r\n",
          "copy \"" + listed + "/b.txt\" \"" + link.string() + "\"\r\n"}) {
        plant(link, attacker->uid());
        RunResult run = runAsVictim(script);
        EXPECT_EQ(run.exitCode, 1) << script;
        EXPECT_NE(run.err.find(platform::kForeignLink), std::string::npos) << script << run.err;
        EXPECT_EQ(readFile(notes), "secret\n") << script;
    }
}

} // namespace
} // namespace sorvane::cmd
