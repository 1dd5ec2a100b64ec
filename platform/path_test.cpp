/*
 * Checks the path functions against tables and single examples, with separate expectations for
 * POSIX and Windows because separators, drives and shares differ. The cleaning, parent and joining
 * tests work on texts alone and need no such folders on disk. The current directory tests use the
 * real process state, which the last one changes and restores.
 */
#include "platform/path.h"
#include "testing/test_support.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace sorvane::platform {
namespace {

struct PathCase {
    std::string path;
    std::string clean;
};

#ifndef _WIN32
TEST(Path, AbsoluteCleanPath) {
    // With the base "/base/dir", "../../../.." reaches the root after two steps and the other two
    // stay there. The empty path gives the base itself.
    const PathCase cases[] = {
        {"/", "/"},
        {"///", "/"},
        {"/home/user", "/home/user"},
        {"/home/user/", "/home/user"},
        {"//home///user//", "/home/user"},
        {"/home/./user/.", "/home/user"},
        {"/home/user/../other", "/home/other"},
        {"/home/user/..", "/home"},
        {"/..", "/"},
        {"/../../etc", "/etc"},
        {"docs", "/base/dir/docs"},
        {"./docs/../pics", "/base/dir/pics"},
        {"..", "/base"},
        {"../../../..", "/"},
        {"", "/base/dir"},
        {"C:\\*.*", "/base/dir/C:\\*.*"}, // a backslash is part of a name here
        {"/srv/caf\xc3\xa9/./x", "/srv/caf\xc3\xa9/x"},
    };
    for (const auto& c : cases) {
        // The input is printed on failure, since the cases share this one line.
        EXPECT_EQ(absoluteCleanPath(c.path, "/base/dir"), c.clean) << c.path;
    }
}

TEST(Path, ParentOfACleanPath) {
    EXPECT_EQ(parentPath("/"), "/");
    EXPECT_EQ(parentPath("/home"), "/");
    EXPECT_EQ(parentPath("/home/user"), "/home");
}

TEST(Path, JoinPutsOneSeparatorBetween) {
    EXPECT_EQ(joinPath("/", "etc"), "/etc");
    EXPECT_EQ(joinPath("/home", "user"), "/home/user");
    EXPECT_EQ(joinPath("/home/", "user"), "/home/user");
    // The name is appended as it stands, so a pattern such as "*.*" passes through.
    EXPECT_EQ(joinPath("/srv/a b", "*.*"), "/srv/a b/*.*");
}
#else
TEST(Path, AbsoluteCleanPath) {
    // The base is on drive D: while most full paths are on C:, so a result shows which of the two
    // supplied the drive.
    const PathCase cases[] = {
        {"C:\\", "C:\\"},
        {"C:\\Users\\me\\", "C:\\Users\\me"},
        {"C:\\Users\\.\\me\\..\\you", "C:\\Users\\you"},
        {"C:/Users//me/.", "C:\\Users\\me"},
        {"C:\\..\\..", "C:\\"},
        {"docs", "D:\\base\\dir\\docs"},
        {"..\\pics", "D:\\base\\pics"},
        {"", "D:\\base\\dir"},
        {"C:\\caf\xc3\xa9\\x", "C:\\caf\xc3\xa9\\x"},
        {"\\Windows", "D:\\Windows"}, // the base's drive
        {"\\\\server\\share\\docs", "\\\\server\\share\\docs"},
        {"//server/share/docs/../x", "\\\\server\\share\\x"},
        {"\\\\server\\share\\..\\..", "\\\\server\\share\\"}, // never above the share
        {"\\\\server\\share", "\\\\server\\share\\"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(absoluteCleanPath(c.path, "D:\\base\\dir"), c.clean) << c.path;
    }
    // Relative to a folder on a share.
    EXPECT_EQ(absoluteCleanPath("..\\x", "\\\\srv\\data\\docs"), "\\\\srv\\data\\x");
    // A path that starts with one separator keeps the base's share but drops its folder:
    // "\\srv\data" and "\x" are put together.
    EXPECT_EQ(absoluteCleanPath("\\x", "\\\\srv\\data\\docs"), "\\\\srv\\data\\x");
    // The first ".." removes "docs"; the second stops at the share's root, which keeps its closing
    // separator.
    EXPECT_EQ(absoluteCleanPath("..\\..", "\\\\srv\\data\\docs"), "\\\\srv\\data\\");
}

TEST(Path, ParentOfACleanPath) {
    EXPECT_EQ(parentPath("C:\\"), "C:\\");
    EXPECT_EQ(parentPath("C:\\Users"), "C:\\");
    EXPECT_EQ(parentPath("C:\\Users\\me"), "C:\\Users");
    EXPECT_EQ(parentPath("\\\\srv\\data\\docs"), "\\\\srv\\data\\");
    // Like a drive's root, a share's root is its own parent.
    EXPECT_EQ(parentPath("\\\\srv\\data\\"), "\\\\srv\\data\\");
}

TEST(Path, JoinPutsOneSeparatorBetween) {
    EXPECT_EQ(joinPath("C:\\", "Windows"), "C:\\Windows");
    EXPECT_EQ(joinPath("C:\\Users", "me"), "C:\\Users\\me");
    // Joining does not clean: '/' is accepted as the closing separator and left as it is.
    EXPECT_EQ(joinPath("C:/Users/", "me"), "C:/Users/me");
    EXPECT_EQ(joinPath("\\\\server\\share", "*.*"), "\\\\server\\share\\*.*");
}
#endif

TEST(Path, CurrentDirectoryIsAbsolute) {
    EXPECT_EQ(std::filesystem::path(currentDirectory()), std::filesystem::current_path());
}

#ifndef _WIN32
// Windows does not remove a folder that is some process's current directory.
TEST(Path, CurrentDirectoryThatWasRemovedIsTheRoot) {
    // Read while the current directory still exists, as this is the way back.
    const std::filesystem::path previous = std::filesystem::current_path();
    {
        test::TempDir dir;
        std::filesystem::create_directory(dir / "gone");
        std::filesystem::current_path(dir / "gone");
        // POSIX lets a process remove the folder it is in; asking for the current directory then
        // fails, and currentDirectory falls back to the root.
        std::filesystem::remove(dir / "gone");
        EXPECT_EQ(currentDirectory(), "/");
        // Leaves the removed folder before the block ends, so the process is in a real folder
        // again when dir is destroyed and when later tests run.
        std::filesystem::current_path(previous);
    }
    EXPECT_EQ(std::filesystem::current_path(), previous);
}
#endif

} // namespace
} // namespace sorvane::platform
