#include "platform/path.h"
#include "platform/test_support.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace sorvane::platform {
namespace {

#ifdef _WIN32
// Drive letters, backslashes and shares; "/" separates as well.
TEST(Path, AbsoluteCleanPath) {
    const struct {
        std::string path;
        std::string clean;
    } cases[] = {
        {"C:\\", "C:\\"},
        {"C:/", "C:\\"},
        {"C:\\Users\\u\\", "C:\\Users\\u"},
        {"C:/Users//u/./x/..", "C:\\Users\\u"},
        {"C:\\..\\..", "C:\\"},
        {"D:\\x", "D:\\x"},
        {"\\Windows", "C:\\Windows"}, // the base's drive
        {"docs", "C:\\base\\dir\\docs"},
        {"..", "C:\\base"},
        {"", "C:\\base\\dir"},
        {"*.*", "C:\\base\\dir\\*.*"},
        {"\\\\server\\share\\docs", "\\\\server\\share\\docs"},
        {"//server/share/docs/../x", "\\\\server\\share\\x"},
        {"\\\\server\\share\\..\\..", "\\\\server\\share\\"}, // never above the share
        {"\\\\server\\share", "\\\\server\\share\\"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(absoluteCleanPath(c.path, "C:\\base\\dir"), c.clean) << c.path;
    }
    // Relative to a folder on a share.
    EXPECT_EQ(absoluteCleanPath("..\\x", "\\\\srv\\data\\docs"), "\\\\srv\\data\\x");
    EXPECT_EQ(absoluteCleanPath("\\x", "\\\\srv\\data\\docs"), "\\\\srv\\data\\x");
    EXPECT_EQ(absoluteCleanPath("..\\..", "\\\\srv\\data\\docs"), "\\\\srv\\data\\");
}

TEST(Path, JoinPutsOneSeparatorBetween) {
    EXPECT_EQ(joinPath("C:\\", "Windows"), "C:\\Windows");
    EXPECT_EQ(joinPath("C:\\Users", "u"), "C:\\Users\\u");
    EXPECT_EQ(joinPath("C:/Users/", "u"), "C:/Users/u");
    EXPECT_EQ(joinPath("\\\\server\\share", "*.*"), "\\\\server\\share\\*.*");
}
#else
TEST(Path, AbsoluteCleanPath) {
    const struct {
        std::string path;
        std::string clean;
    } cases[] = {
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
    };
    for (const auto& c : cases) {
        EXPECT_EQ(absoluteCleanPath(c.path, "/base/dir"), c.clean) << c.path;
    }
}

TEST(Path, JoinPutsOneSeparatorBetween) {
    EXPECT_EQ(joinPath("/", "etc"), "/etc");
    EXPECT_EQ(joinPath("/home", "user"), "/home/user");
    EXPECT_EQ(joinPath("/home/", "user"), "/home/user");
    EXPECT_EQ(joinPath("/srv/a b", "*.*"), "/srv/a b/*.*");
}

#endif

TEST(Path, CurrentDirectoryIsAbsolute) {
    EXPECT_EQ(std::filesystem::path(currentDirectory()), std::filesystem::current_path());
}

TEST(Path, CurrentDirectoryThatWasRemovedIsTheRoot) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows does not let the current directory of a process be removed";
#endif
    const std::filesystem::path previous = std::filesystem::current_path();
    {
        test::TempDir dir;
        std::filesystem::create_directory(dir / "gone");
        std::filesystem::current_path(dir / "gone");
        std::filesystem::remove(dir / "gone");
        EXPECT_EQ(currentDirectory(), "/");
        std::filesystem::current_path(previous);
    }
    EXPECT_EQ(std::filesystem::current_path(), previous);
}

} // namespace
} // namespace sorvane::platform
