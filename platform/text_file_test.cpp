/*
 * Checks how text files are written, read, replaced and removed by comparing the bytes on disk
 * with what the calls report. Each test works in a temporary folder of its own, so the whole
 * content of that folder can be checked for stray files. A write reports success as std::nullopt
 * and a failure as a text, while a read returns std::nullopt on failure, so the two kinds of check
 * look opposite. The first four tests run on Windows too, with the expected bytes chosen per
 * platform; the others need pipes, links, locks, modes or owners. Checks that need root come last
 * in their tests, after a skip for other users.
 */
#include "platform/text_file.h"
#include "testing/test_support.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace sorvane::platform {
namespace {

TEST(TextFile, WritesBytesAsGivenAndReplacesTheFile) {
    test::TempDir dir;
    auto path = (dir / "f.txt").string();
    // The first text is 26 bytes and the second at most 6, so a write that did not drop the old
    // content would leave a visible tail.
    ASSERT_EQ(writeTextFile(path, "a much longer first text\r\n"), std::nullopt);
    ASSERT_EQ(writeTextFile(path, "ä b\r\n"), std::nullopt);
#ifdef _WIN32
    // On disk in the ANSI code page (Western European under the tests' locale).
    ASSERT_EQ(GetACP(), 1252u);
    // The two UTF-8 bytes of the letter become the single byte E4. The space after the escape also
    // ends it: a "b" directly behind would be read as another hex digit.
    EXPECT_EQ(test::readFile(path), "\xE4 b\r\n");
#else
    EXPECT_EQ(test::readFile(path), "ä b\r\n");
#endif
    EXPECT_EQ(readTextFile(path), "ä b\r\n");
}

// Texts the ANSI code page cannot hold whole are written in UTF-8 behind its
// byte order mark, never with '?' or a look-alike in their place; texts it
// holds are written in it, byte for byte as before.
TEST(TextFile, KeepsEveryCharacterOfTheText) {
    struct Case {
        const char* name;
        std::string text;
        std::string bytes; // on disk
    };
    const std::string mark = "\xEF\xBB\xBF";
#ifdef _WIN32
    ASSERT_EQ(GetACP(), 1252u);
    // Two rows guard the mark itself. The letters U+00EF U+00BB U+00BF would be EF BB BF in code
    // page 1252, which a reader would strip as a mark, so they are written in the marked form. A
    // text that already starts with the mark gets a second one, and reading takes off just one of
    // them, which gives "mark + x" back.
    const Case cases[] = {
        {"ASCII", "dir \"C:\\x\" /O:G\r\n", "dir \"C:\\x\" /O:G\r\n"},
        {"the code page's own letters", "My F\xC3\xB6lder \xC3\xB1\r\n", "My F\xF6lder \xF1\r\n"},
        {"letters the code page lacks", "My F\xC3\xB6lder \xC3\xB1 \xE6\x9D\xB1\xE4\xBA\xAC\r\n",
         mark + "My F\xC3\xB6lder \xC3\xB1 \xE6\x9D\xB1\xE4\xBA\xAC\r\n"},
        {"a letter with only a look-alike in it", "Gy\xC5\x91r", mark + "Gy\xC5\x91r"},
        {"a text that would begin like the mark", "\xC3\xAF\xC2\xBB\xC2\xBF x",
         mark + "\xC3\xAF\xC2\xBB\xC2\xBF x"},
        {"a text beginning with the mark itself", mark + "x", mark + mark + "x"},
        {"nothing", "", ""},
    };
#else
    // Here text and bytes are the same in both directions: no mark is added for letters outside
    // the Western European set, and none is stripped on reading.
    const Case cases[] = {
        {"UTF-8 as it is", "My F\xC3\xB6lder \xC3\xB1 \xE6\x9D\xB1\xE4\xBA\xAC\r\n",
         "My F\xC3\xB6lder \xC3\xB1 \xE6\x9D\xB1\xE4\xBA\xAC\r\n"},
        {"a mark stays text", mark + "x", mark + "x"},
    };
#endif
    test::TempDir dir;
    auto path = (dir / "f.txt").string();
    // Each case goes through the two conversions alone and then through a real file, so a failure
    // shows whether the conversion or the file access is at fault. The path is reused, so a case
    // must also fully replace the one before it; on Windows the last one shrinks the file from 7
    // bytes to none.
    for (const Case& c : cases) {
        EXPECT_EQ(textFileBytes(c.text), c.bytes) << c.name;
        EXPECT_EQ(textOfFileBytes(c.bytes), c.text) << c.name;
        ASSERT_EQ(writeTextFile(path, c.text), std::nullopt) << c.name;
        EXPECT_EQ(test::readFile(path), c.bytes) << c.name;
        EXPECT_EQ(readTextFile(path), c.text) << c.name;
    }
}

TEST(TextFile, AtomicReplaceLeavesNoTemporaryAndKeepsTheOldFileOnFailure) {
    test::TempDir dir;
    auto path = (dir / "settings.ini").string();
    ASSERT_EQ(replaceTextFileAtomically(path, "one\r\n"), std::nullopt);
    ASSERT_EQ(replaceTextFileAtomically(path, "two\r\n"), std::nullopt);
    EXPECT_EQ(test::readFile(path), "two\r\n");
    // The empty braces stand for the end iterator, so this counts the folder's entries. A leftover
    // temporary would make it 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    // A folder in the way cannot be replaced: the error is reported.
    auto folder = (dir / "in-the-way").string();
    std::filesystem::create_directory(folder);
    EXPECT_NE(replaceTextFileAtomically(folder, "x"), std::nullopt);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // The two entries are settings.ini and the folder. On Windows the new text is already in a
    // temporary file when the move onto the folder fails, so this also shows that the temporary is
    // deleted on that path.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST(TextFile, ReportsTheReasonForFilesThatCannotBeUsed) {
    test::TempDir dir;
    std::string error;
    EXPECT_EQ(readTextFile((dir / "missing").string(), &error), std::nullopt);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(readTextFile(dir.str(), &error), std::nullopt);
    // The parent folders do not exist, and a write is expected to report that instead of making
    // them.
    EXPECT_NE(writeTextFile((dir / "no" / "such" / "folder").string(), "x"), std::nullopt);
    EXPECT_NE(removeFile((dir / "missing").string()), std::nullopt);
}

#ifndef _WIN32
// Sorted because directory iteration has no set order. Names starting with a dot are included, so
// hidden temporaries show up in the comparisons.
std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(TextFile, APipeIsNeitherWaitedOnNorWrittenThrough) {
    test::TempDir dir;
    const std::string fifo = (dir / "sorvane.ini").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // Read in a thread of its own, so that a read that waits can be freed
    // (by opening the other end) and reported instead of hanging the test.
    auto reading = std::async(std::launch::async, [&] {
        std::string error;
        auto text = readTextFile(fifo, &error);
        return std::make_pair(text, error);
    });
    if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Opening for both reading and writing supplies the writer the stuck read waits for, and
        // closing then gives it the end of the file. Without this the return made by FAIL would
        // hang, because the future of std::async waits for its thread when destroyed.
        int fd = ::open(fifo.c_str(), O_RDWR);
        ::close(fd);
        FAIL() << "reading a pipe waited for a writer";
    }
    auto [text, error] = reading.get();
    EXPECT_EQ(text, std::nullopt);
    EXPECT_EQ(error, kNotARegularFile);

    EXPECT_EQ(replaceTextFileAtomically(fifo, "x"), std::string(kNotARegularFile));
    EXPECT_EQ(writeTextFile(fifo, "x"), std::string(kNotARegularFile));
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    // A link to a device is refused as well; the device is never replaced.
    std::filesystem::create_symlink("/dev/null", dir / "PrintDirectory.txt");
    // The returned reason matters here: a write through the link into /dev/null would succeed and
    // silently lose the text.
    EXPECT_EQ(writeTextFile((dir / "PrintDirectory.txt").string(), "x"),
              std::string(kNotARegularFile));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"PrintDirectory.txt", "sorvane.ini"}));
}

TEST(TextFile, ALinkStaysALinkAndTheFileItLeadsToIsReplacedWhole) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "real");
    const auto target = dir / "real" / "settings.txt";
    test::writeFile(target, "the old settings, longer than the new\r\n");
    // Two links in a row, the first relative, the second absolute.
    std::filesystem::create_symlink(target, dir / "middle");
    // A relative link counts from the folder that holds it, not from the working directory. The
    // chain is sorvane.ini to middle to real/settings.txt.
    std::filesystem::create_symlink("middle", dir / "sorvane.ini");
    // This descriptor stays with the old file even after another file takes over its name, so
    // reading it later tells a replacement from a rewrite in place.
    int old = ::open(target.c_str(), O_RDONLY);
    ASSERT_GE(old, 0);
    ASSERT_EQ(replaceTextFileAtomically((dir / "sorvane.ini").string(), "new\r\n"), std::nullopt);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "sorvane.ini"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "middle"));
    EXPECT_EQ(test::readFile(target), "new\r\n");
    char buffer[64] = {};
    ssize_t got = ::pread(old, buffer, sizeof buffer - 1, 0);
    ::close(old);
    EXPECT_EQ(std::string(buffer, got > 0 ? static_cast<std::size_t>(got) : 0),
              "the old settings, longer than the new\r\n")
        << "the old file was emptied in place";
    // Looks in the target's folder, not the link's, for a temporary left beside the replaced file.
    EXPECT_EQ(namesIn(dir / "real"), std::vector<std::string>{"settings.txt"});

    // A link that leads nowhere yet: the file it names is made.
    std::filesystem::create_symlink("real/later.txt", dir / "PrintDirectory.txt");
    ASSERT_EQ(writeTextFile((dir / "PrintDirectory.txt").string(), "made\r\n"), std::nullopt);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "PrintDirectory.txt"));
    EXPECT_EQ(test::readFile(dir / "real" / "later.txt"), "made\r\n");

    // A circle of links is refused.
    std::filesystem::create_symlink("b", dir / "a");
    std::filesystem::create_symlink("a", dir / "b");
    // Following a to b and back to a never reaches a file, so the call has to give up with an
    // error instead of looping.
    EXPECT_NE(writeTextFile((dir / "a").string(), "x"), std::nullopt);
}

TEST(TextFile, AReplacementDroppedOrKilledLeavesNothingOfItsOwn) {
    test::TempDir dir;
    const std::string path = (dir / "PrintDirectory.txt").string();
    test::writeFile(path, "previous\r\n");
    {
        std::string error;
        ReplacementFile file = ReplacementFile::create(path, &error);
        ASSERT_TRUE(file.valid()) << error;
        // The block ends without commit(), so destroying the object has to discard these four
        // bytes and leave the target as it was.
        ASSERT_EQ(::write(file.fd(), "half", 4), 4);
    }
    EXPECT_EQ(test::readFile(path), "previous\r\n");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"PrintDirectory.txt"});

    // Temporaries with a name of their own (left where the file system makes
    // no unnamed files, or by a kill between naming and renaming) are removed
    // by the next replacement, unless their writer still runs and holds them.
    const auto stale = dir / ".PrintDirectory.txt.sorvane-AbC123";
    const auto busy = dir / ".PrintDirectory.txt.sorvane-XyZ789";
    const auto other = dir / ".PrintDirectory.txt.sorvane-toolong";
    test::writeFile(stale, "left by a killed run");
    test::writeFile(busy, "being written");
    test::writeFile(other, "not ours");
    int held = ::open(busy.c_str(), O_RDONLY);
    // An flock lock belongs to the open file description, not the process, so this one also blocks
    // an attempt made through another open in the same test. It must be held until the write has
    // returned.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    ASSERT_EQ(writeTextFile(path, "new\r\n"), std::nullopt);
    ::close(held);
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{".PrintDirectory.txt.sorvane-XyZ789",
                                                             ".PrintDirectory.txt.sorvane-toolong",
                                                             "PrintDirectory.txt"}));
    EXPECT_EQ(test::readFile(path), "new\r\n");
}

TEST(TextFile, NewFilesGetTheUsualModeUnderTheCreationMask) {
    test::TempDir dir;
    const std::string path = (dir / "f.txt").string();
    ASSERT_EQ(writeTextFile(path, "x"), std::nullopt);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // With a mask of 022, for example, this is 0666 & ~022 = 0644.
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~fileCreationMask());
    // umask can only be read by setting it, so the old value is taken from the return and put back
    // at once.
    mode_t now = ::umask(022);
    ::umask(now);
    EXPECT_EQ(fileCreationMask(), now);
}

// Includes the set-id and sticky bits and follows links. A failed stat gives 0, the same as a file
// with mode 0000.
unsigned modeOf(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(TextFile, AReplacementKeepsTheModeOwnerAndGroupOfTheFileItReplaces) {
    test::TempDir dir;
    const auto path = dir / "PrintDirectory.txt";
    // All four have the owner's write bit, since a file without it is refused. None is 0644, the
    // mode a fresh file gets under the common mask 022, so there a match means the mode was
    // carried over.
    for (unsigned mode : {0600u, 0640u, 0604u, 0755u}) {
        test::writeFile(path, "old\n");
        ::chmod(path.c_str(), mode);
        ASSERT_EQ(writeTextFile(path, "new\n"), std::nullopt) << std::oct << mode;
        EXPECT_EQ(modeOf(path), mode) << std::oct << mode;
        EXPECT_EQ(test::readFile(path), "new\n");
        std::filesystem::remove(path);
    }
    // A file with a second hard link: the replacement is a new file, so the
    // other name keeps the old text (and the link count goes back to one).
    test::writeFile(path, "old\n");
    std::filesystem::create_hard_link(path, dir / "other name");
    ASSERT_EQ(writeTextFile(path, "new\n"), std::nullopt);
    EXPECT_EQ(test::readFile(path), "new\n");
    EXPECT_EQ(test::readFile(dir / "other name"), "old\n");
    EXPECT_EQ(std::filesystem::hard_link_count(path), 1u);

    if (::geteuid() != 0) {
        GTEST_SKIP() << "giving a file to another owner needs root; the modes were kept";
    }
    // Root replacing another user's file leaves it that user's.
    const auto theirs = dir / "theirs.txt";
    test::writeFile(theirs, "old\n");
    ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
    ::chmod(theirs.c_str(), 0640);
    ASSERT_EQ(replaceTextFileAtomically(theirs, "new\n"), std::nullopt);
    struct stat info {};
    ASSERT_EQ(::stat(theirs.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// Root passes the system's own permission checks, so the refusal has to come from looking at the
// owner's write bit. The same reason is expected from ReplacementFile::create and from both write
// functions.
TEST(TextFile, AFileItsOwnerMayNotWriteIsNeverReplacedNotEvenByRoot) {
    test::TempDir dir;
    const auto path = dir / "keep.txt";
    // Read-only for the owner, whatever the others may (the owner's bit is
    // what Sorvane calls read-only, as the listing's R does).
    for (unsigned mode : {0444u, 0400u, 0466u, 0000u}) {
        test::writeFile(path, "kept\n");
        ::chmod(path.c_str(), mode);
        std::string error;
        Refusal refusal = Refusal::None;
        // The path is passed without string() because its native string type is std::string here;
        // on Windows it is a wide string and this would not compile.
        ReplacementFile file = ReplacementFile::create(path, &error, &refusal);
        EXPECT_FALSE(file.valid()) << std::oct << mode;
        EXPECT_EQ(refusal, Refusal::ReadOnly) << std::oct << mode;
        EXPECT_EQ(error, std::strerror(EACCES));
        EXPECT_EQ(writeTextFile(path, "x"), std::string(std::strerror(EACCES)));
        EXPECT_EQ(replaceTextFileAtomically(path, "x"), std::string(std::strerror(EACCES)));
        // Through a link the same.
        std::filesystem::create_symlink(path, dir / "link");
        EXPECT_NE(writeTextFile(dir / "link", "x"), std::nullopt);
        std::filesystem::remove(dir / "link");
        ::chmod(path.c_str(), 0600);
        // The mode was set back to 0600 first, since a file with mode 0000 could not be opened for
        // this check by a user other than root.
        EXPECT_EQ(test::readFile(path), "kept\n") << std::oct << mode;
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"keep.txt"});
    }
}

TEST(TextFile, OnlyTheUsersOwnFileThatNoOneElseMayChangeIsReadAsOwn) {
    test::TempDir dir;
    const auto path = dir / "sorvane.ini";
    test::writeFile(path, "text\r\n");
    struct Case {
        unsigned mode;
        const char* distrusted;
    } cases[] = {{0644, ""},
                 {0600, ""},
                 {0664, "other users may change it"},
                 {0646, "other users may change it"}};
    for (const Case& c : cases) {
        ::chmod(path.c_str(), c.mode);
        // Starting from "unset" shows that the call clears the reason for an accepted file and
        // does not merely leave it alone.
        std::string error, distrusted = "unset";
        auto text = readOwnTextFile(path, &error, &distrusted);
        EXPECT_EQ(distrusted, c.distrusted) << std::oct << c.mode;
        // An empty reason goes with a returned text and a filled one with none. 0664 fails by the
        // group's write bit, 0646 by that of all others.
        EXPECT_EQ(text.has_value(), *c.distrusted == '\0') << std::oct << c.mode;
    }
    if (::geteuid() != 0) {
        GTEST_SKIP() << "a file of another owner needs root to make";
    }
    ::chmod(path.c_str(), 0644);
    // The mode is back at 0644, which was accepted above, so only the owner can be the cause of
    // the refusal.
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    std::string distrusted;
    EXPECT_EQ(readOwnTextFile(path, nullptr, &distrusted), std::nullopt);
    EXPECT_EQ(distrusted, "another user owns it");
    EXPECT_EQ(readTextFile(path), "text\r\n"); // the plain read asks nothing
}

#endif

} // namespace
} // namespace sorvane::platform
