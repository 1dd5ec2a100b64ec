#include "chooser/directory_reader.h"
#include "testing/test_support.h"

#include <filesystem>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace sorvane::chooser {
namespace {

using Names = std::vector<std::string>;

TEST(DirectoryReader, ListsDirectoriesAndFilesApartInDisplayOrder) {
    test::TempDir dir;
    fs::create_directory(dir / "beta");
    fs::create_directory(dir / "Alpha");
    fs::create_directory(dir / ".config"); // hidden directory: not offered
    test::writeFile(dir / "zeta.txt", "z");
    test::writeFile(dir / "Readme", "r");
    test::writeFile(dir / "b.TXT", "b");
    test::writeFile(dir / ".hidden", "h"); // kept: a pattern with a dot shows it
    // Links where the system lets us make them (Windows asks for a privilege
    // that an ordinary user lacks, and Wine has none).
    std::error_code noLinks;
    fs::create_directory_symlink(dir / "beta", dir / "link-to-beta", noLinks);
    if (!noLinks)
        fs::create_symlink(dir / "nowhere", dir / "dangling", noLinks);
#ifndef _WIN32
    ASSERT_FALSE(noLinks) << noLinks.message();
#endif

    const auto contents = readDirectory(dir.str());
    ASSERT_TRUE(contents.has_value());
    if (noLinks) {
        EXPECT_EQ(contents->directories, (Names{"Alpha", "beta"}));
        EXPECT_EQ(contents->files, (Names{".hidden", "b.TXT", "Readme", "zeta.txt"}));
    } else {
        EXPECT_EQ(contents->directories, (Names{"Alpha", "beta", "link-to-beta"}));
        EXPECT_EQ(contents->files, (Names{".hidden", "b.TXT", "dangling", "Readme", "zeta.txt"}));
    }
}

TEST(DirectoryReader, EmptyDirectoryIsReadable) {
    test::TempDir dir;
    const auto contents = readDirectory(dir.str());
    ASSERT_TRUE(contents.has_value());
    EXPECT_TRUE(contents->directories.empty());
    EXPECT_TRUE(contents->files.empty());
}

TEST(DirectoryReader, NothingForWhatCannotBeRead) {
    test::TempDir dir;
    test::writeFile(dir / "file.txt", "x");
    EXPECT_FALSE(readDirectory((dir / "missing").string()).has_value());
    EXPECT_FALSE(readDirectory((dir / "file.txt").string()).has_value());
    fs::create_directory(dir / "removed");
    fs::remove(dir / "removed");
    EXPECT_FALSE(readDirectory((dir / "removed").string()).has_value());
}

TEST(DirectoryReader, NothingForADirectoryWithoutReadPermission) {
#ifndef _WIN32
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser reads every directory";
#endif
    test::TempDir dir;
    fs::create_directory(dir / "locked");
    fs::permissions(dir / "locked", fs::perms::none);
#ifdef _WIN32
    // Windows keeps only a read-only attribute, which a folder's listing ignores.
    EXPECT_TRUE(readDirectory((dir / "locked").string()).has_value());
#else
    EXPECT_FALSE(readDirectory((dir / "locked").string()).has_value());
#endif
    fs::permissions(dir / "locked", fs::perms::owner_all);
}

TEST(DirectoryReader, NearestReadableDirectoryOfATypedText) {
    test::TempDir dir;
    fs::create_directories(dir / "docs" / "old");
    test::writeFile(dir / "docs" / "letter.txt", "x");
    const std::string docs = (dir / "docs").string();
    const std::string base = (dir / "docs" / "old").string();
    const struct {
        std::string text;
        std::string opens;
    } cases[] = {
        {docs, docs},
        {docs + "/", docs},
        {docs + "/*.*", docs},
        {docs + "/*.txt", docs},
        {docs + "/letter.txt", docs},           // a file: its folder
        {docs + "/missing/deeper/*.doc", docs}, // nearest existing folder above
#ifndef _WIN32
        {"C:\\*.*", base}, // the design value: a name in the base
#else
        {"C:\\*.*", "C:\\"},         // the design value: the drive's root
#endif
        {"", base},
        {"old", base},
        {"../docs", docs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nearestReadableDirectory(c.text, base), c.opens) << c.text;
}

TEST(DirectoryReader, NearestReadableDirectoryFallsBackToTheRoot) {
    test::TempDir dir;
    const std::string gone = (dir / "gone").string();
    fs::create_directory(gone);
    fs::remove(gone);
#ifndef _WIN32
    const std::string root = "/";
#else
    const std::string root = "C:\\"; // the drive of the temporary folder
#endif
    // The base directory itself has gone: relative texts end at the root.
    EXPECT_EQ(nearestReadableDirectory("", gone), root);
    EXPECT_EQ(nearestReadableDirectory("*.*", gone), dir.str());
    EXPECT_EQ(nearestReadableDirectory("/no such folder/*.*", gone), root);
}

} // namespace
} // namespace sorvane::chooser
