/*
 * Checks which folder the program takes as its own, how file names are joined to it, and where it
 * decides to keep its files. The first test looks at the real executable's folder, while the
 * second overrides it. The POSIX test builds folders of differing modes and owners under a
 * temporary folder, redirects the per-user folder there through the environment, and compares each
 * decision with what then exists on disk. The environment is process-wide, so it has to be saved
 * before the first change.
 */
#include "platform/program_directory.h"
#include "testing/test_support.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace sorvane::platform {
namespace {

TEST(ProgramDirectory, IsTheFolderOfTheRunningExecutable) {
    auto folder = std::filesystem::path(programDirectory());
#ifdef _WIN32
    EXPECT_TRUE(std::filesystem::exists(folder / "platform_test.exe"));
#else
    EXPECT_TRUE(std::filesystem::exists(folder / "platform_test"));
#endif
    EXPECT_NE(programDirectory().back(), pathSeparator());
}

struct Named {
    const char* directory;
    const char* name;
    const char* path;
};

TEST(ProgramDirectory, NamesProgramFilesWithOneSeparator) {
#ifdef _WIN32
    const Named cases[] = {
        {"C:\\Sorvane", "sorvane.ini", "C:\\Sorvane\\sorvane.ini"},
        {"C:\\", "SoRvAnE.bat", "C:\\SoRvAnE.bat"},
        {"\\\\server\\share\\Sorvane", "a.txt", "\\\\server\\share\\Sorvane\\a.txt"}};
#else
    // A root already ends in the separator, so joining adds none: "/" and "SoRvAnE.bat" give
    // "/SoRvAnE.bat", not "//SoRvAnE.bat".
    const Named cases[] = {{"/opt/sorvane", "sorvane.ini", "/opt/sorvane/sorvane.ini"},
                           {"/", "SoRvAnE.bat", "/SoRvAnE.bat"}};
#endif
    for (const Named& c : cases) {
        setProgramDirectoryForTesting(c.directory);
        EXPECT_EQ(programFile(c.name), c.path);
    }
}

#ifndef _WIN32
TEST(FilesFolder, BesideTheProgramOnlyInAFolderOfTheUsersOwnThatNoOneElseMayWrite) {
    using Reason = FilesFolder::Reason;
    test::TempDir top;
    // The variables of this process, put back at the end.
    struct Restore {
        std::string name;
        std::optional<std::string> value;
        // An unset variable is kept apart from an empty one: nullopt leads to unsetenv, an empty
        // string is set again as empty.
        ~Restore() { value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str()); }
    };
    auto saved = [](const char* name) {
        const char* value = std::getenv(name);
        return Restore{name, value ? std::optional<std::string>(value) : std::nullopt};
    };
    // Destructors put both back even when a failed ASSERT leaves the test early.
    Restore home = saved("HOME"), xdg = saved("XDG_DATA_HOME");
    const std::string data = (top / "data").string();
    const std::string own = data + "/sorvane";
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* name;
        unsigned mode;
        bool otherOwner;
        Reason reason;
    } cases[] = {
        {"mine", 0755, false, Reason::ProgramFolder},
        {"private", 0700, false, Reason::ProgramFolder},
        {"group", 0775, false, Reason::SharedProgramFolder},
        {"world", 0777, false, Reason::SharedProgramFolder},
        {"sticky", 01777, false, Reason::SharedProgramFolder},
        // Root may write any folder; for anyone else a 0555 one is not theirs
        // to write.
        {"read-only", 0555, false, root ? Reason::ProgramFolder : Reason::OtherProgramFolder},
        {"installed", 0755, true, Reason::OtherProgramFolder},
    };
    for (const Case& c : cases) {
        if (c.otherOwner && !root) {
            continue; // a folder of another owner needs root to make
        }
        const std::string folder = (top / c.name).string();
        // The mode is set by a separate chmod because the umask trims the one given at creation:
        // with 022, a 0777 folder would come out as 0755 and pass for the "mine" case.
        std::filesystem::create_directory(folder);
        ::chmod(folder.c_str(), c.mode);
        if (c.otherOwner) {
            ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
        }
        // Each case starts without the per-user folder; one left by the case before would make
        // files.made false.
        std::filesystem::remove_all(data);
        FilesFolder files = decideFilesFolder(folder);
        EXPECT_EQ(files.reason, c.reason) << c.name;
        if (c.reason == Reason::ProgramFolder) {
            EXPECT_EQ(files.path, folder) << c.name;
            // Choosing the program's folder must leave no per-user folder behind.
            EXPECT_FALSE(std::filesystem::exists(data)) << c.name;
            continue;
        }
        EXPECT_EQ(files.path, own) << c.name;
        EXPECT_TRUE(files.made) << c.name;
        struct stat info {};
        ASSERT_EQ(::stat(own.c_str(), &info), 0) << c.name;
        // The mask drops the file type but keeps the set-id and sticky bits, so exactly 0700 is
        // required.
        EXPECT_EQ(info.st_mode & 07777, 0700u) << c.name;
        // Made once: the next start finds it.
        EXPECT_FALSE(decideFilesFolder(folder).made) << c.name;
    }

    // The desktop's rules: a relative XDG_DATA_HOME counts for nothing.
    ::setenv("XDG_DATA_HOME", "relative/data", 1);
    ::setenv("HOME", top.str().c_str(), 1);
    EXPECT_EQ(perUserFolder(), top.str() + "/.local/share/sorvane");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(perUserFolder(), top.str() + "/.local/share/sorvane");
}
#endif

} // namespace
} // namespace sorvane::platform
