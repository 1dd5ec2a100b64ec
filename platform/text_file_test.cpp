#include "platform/test_support.h"
#include "platform/text_file.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#endif

namespace sorvane::platform {
namespace {

TEST(TextFile, WritesBytesAsGivenAndReplacesTheFile) {
    test::TempDir dir;
    auto path = (dir / "f.txt").string();
    ASSERT_EQ(writeTextFile(path, "a much longer first text\r\n"), std::nullopt);
    ASSERT_EQ(writeTextFile(path, "ä b\r\n"), std::nullopt);
#ifdef _WIN32
    // On disk in the ANSI code page (Western European under the tests' locale).
    ASSERT_EQ(GetACP(), 1252u);
    EXPECT_EQ(test::readFile(path), "\xE4 b\r\n");
#else
    EXPECT_EQ(test::readFile(path), "ä b\r\n");
#endif
    EXPECT_EQ(readTextFile(path), "ä b\r\n");
}

TEST(TextFile, AtomicReplaceLeavesNoTemporaryAndKeepsTheOldFileOnFailure) {
    test::TempDir dir;
    auto path = (dir / "settings.ini").string();
    ASSERT_EQ(replaceTextFileAtomically(path, "one\r\n"), std::nullopt);
    ASSERT_EQ(replaceTextFileAtomically(path, "two\r\n"), std::nullopt);
    EXPECT_EQ(test::readFile(path), "two\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    // A folder in the way cannot be replaced: the error is reported.
    auto folder = (dir / "in-the-way").string();
    std::filesystem::create_directory(folder);
    EXPECT_NE(replaceTextFileAtomically(folder, "x"), std::nullopt);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST(TextFile, ReportsTheReasonForFilesThatCannotBeUsed) {
    test::TempDir dir;
    std::string error;
    EXPECT_EQ(readTextFile((dir / "missing").string(), &error), std::nullopt);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(readTextFile(dir.str(), &error), std::nullopt);
    EXPECT_NE(writeTextFile((dir / "no" / "such" / "folder").string(), "x"), std::nullopt);
    EXPECT_NE(removeFile((dir / "missing").string()), std::nullopt);
}

} // namespace
} // namespace sorvane::platform
