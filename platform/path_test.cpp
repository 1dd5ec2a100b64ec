#include "platform/path.h"
#include "platform/test_support.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace sorvane::platform {
namespace {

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

TEST(Path, CurrentDirectoryIsAbsolute) {
    EXPECT_EQ(std::filesystem::path(currentDirectory()), std::filesystem::current_path());
}

TEST(Path, CurrentDirectoryThatWasRemovedIsTheRoot) {
    const std::filesystem::path previous = std::filesystem::current_path();
    {
        test::TempDir dir;
        std::filesystem::create_directory(dir / "gone");
        ASSERT_EQ(::chdir((dir / "gone").c_str()), 0);
        std::filesystem::remove(dir / "gone");
        EXPECT_EQ(currentDirectory(), "/");
        std::filesystem::current_path(previous);
    }
    EXPECT_EQ(std::filesystem::current_path(), previous);
}

} // namespace
} // namespace sorvane::platform
