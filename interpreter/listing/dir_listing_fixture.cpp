/*
 * Builds on disk, with plain system calls, the folder tree whose listings the tests compare as
 * text. The constructor makes the folders first, then fills them through makeFile, mkfifo and
 * symlink, and stamps each item with a fixed UTC time through setTimes. Folder times are set last,
 * because creating an entry moves the change time of the folder that holds it. The sizes, times
 * and link targets here reappear word for word in the expected listings, so a change to one of
 * them has to be made in both places.
 */
#include "interpreter/listing/dir_listing_fixture.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane::cmd::listing_fixture {

// The braces zero the remaining fields, so no daylight saving applies. struct tm counts years from
// 1900 and months from 0: March 2021 is stored as tm_year 121 and tm_mon 2.
time_t utc(int year, int month, int day, int hour, int minute, int second) {
    tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // timegm reads the fields as UTC, where mktime would shift them by the zone of the machine
    // that runs the tests.
    return timegm(&t);
}

// Takes the change time first, while utimensat wants the access time first, so the two are swapped
// in the array. ASSERT_EQ returns from this function alone: the caller goes on after a failure,
// which is still recorded for the test.
void setTimes(const std::string& path, time_t changed, time_t accessed) {
    timespec times[2] = {{accessed, 0}, {changed, 0}};
    // Without AT_SYMLINK_NOFOLLOW the call would go through the links: stamping link.txt would
    // alter Alpha.txt, stamping Docs/up would alter the root folder, and selfloop would fail with
    // ELOOP.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// The parent folder must exist already. An existing file of that name is emptied and then given
// the new size.
void makeFile(const std::string& path, std::size_t size, time_t changed, time_t accessed) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path;
    // Sets the size without writing any data; the bytes read as zeros, and a listing needs no more
    // than the length.
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
    ::close(fd);
    // Has to come after ftruncate, which can itself move the change time.
    setTimes(path, changed, accessed);
}

// Computed by a call while the program starts, so an initialiser of a static object in another
// source file must not rely on its value.
const time_t kFuture = utc(2099, 1, 1, 0, 0);

Fixture::Fixture() {
    root = base / "fix";
    auto p = [&](const std::string& name) { return root + "/" + name; };
    ::mkdir(root.c_str(), 0755);
    ::mkdir(p("Docs").c_str(), 0755);
    ::mkdir(p("Docs/Sub").c_str(), 0755);
    ::mkdir(p("zeta").c_str(), 0755);
    ::mkdir(p(".config").c_str(), 0755);
    // Shares its minute with delta below, 7 seconds against 30, so both lines read 05:06 AM
    // although the two moments differ.
    makeFile(p("Alpha.txt"), 1500, utc(2021, 3, 4, 5, 6, 7), utc(2023, 6, 1, 10, 0));
    // The afternoon hour checks the 12-hour clock, 13:14 being listed as 01:14 PM, and the capital
    // extension checks that patterns ignore case.
    makeFile(p("beta.TXT"), 20, utc(2020, 1, 2, 13, 14), utc(2023, 1, 1, 9, 0));
    makeFile(p("Gamma.doc"), 1234567, utc(2022, 7, 8, 23, 59), utc(2021, 12, 31, 8, 0));
    // An empty file with no extension: by size it ties with the folders, links and the pipe, and
    // by extension it falls in the first group.
    makeFile(p("delta"), 0, utc(2021, 3, 4, 5, 6, 30), utc(2024, 2, 29, 12, 0));
    // The leading dot makes it hidden, so its 10 bytes count only where hidden entries are asked
    // for: 1,236,092 becomes 1,236,102 under /A.
    makeFile(p(".profile"), 10, utc(2019, 5, 5, 0, 0), utc(2019, 5, 6, 0, 0));
    // Noon is the other edge of the 12-hour clock, listed as 12:00 PM, as the midnight of .profile
    // is listed as 12:00 AM. The chmod that follows leaves both of these times alone.
    makeFile(p("readonly.md"), 5, utc(2018, 11, 30, 12, 0), utc(2018, 12, 1, 0, 0));
    ::chmod(p("readonly.md").c_str(), 0444);
    makeFile(p("Docs/Note.txt"), 300, utc(2022, 2, 2, 2, 2), utc(2022, 2, 3, 3, 3));
    makeFile(p("zeta/Z.TXT"), 42, utc(2023, 3, 3, 15, 45), utc(2023, 3, 4, 0, 0));
    // Lies in a hidden folder, which a /S listing leaves out of the root's block but still enters.
    makeFile(p(".config/c.txt"), 1, utc(2017, 7, 7, 7, 7), utc(2017, 7, 8, 0, 0));
    ::mkfifo(p("pipe").c_str(), 0644);
    // Works by path and never opens the pipe, which could block with no process at the other end.
    setTimes(p("pipe"), utc(2020, 6, 6, 18, 30), utc(2020, 6, 7, 0, 0));
    ::symlink("Alpha.txt", p("link.txt").c_str());
    // The time of the link itself, unlike that of Alpha.txt. Its target is relative, so the
    // listing shows [Alpha.txt] wherever the tree is made.
    setTimes(p("link.txt"), utc(2021, 1, 1, 0, 0), kFuture);
    ::symlink("selfloop", p("selfloop").c_str());
    // This link leads to itself and can't be resolved, so it must be listed from its own data, as
    // a link that is not a folder.
    setTimes(p("selfloop"), utc(2021, 1, 1, 0, 1), kFuture);
    ::symlink("..", p("Docs/up").c_str());
    // Points back to the root folder, so it is listed as <SYMLINKD> and counted as a folder. A /S
    // walk that entered it would come round to Docs again.
    setTimes(p("Docs/up"), utc(2021, 1, 1, 0, 2), kFuture);
    // From here on nothing more may be created in the tree, or the folder times set below would be
    // lost. Their order among themselves is free, since stamping a folder doesn't touch its
    // parent.
    setTimes(p("Docs/Sub"), utc(2020, 10, 10, 10, 10), kFuture);
    setTimes(p("Docs"), utc(2020, 9, 9, 9, 9), kFuture);
    setTimes(p("zeta"), utc(2020, 8, 8, 8, 8), kFuture);
    setTimes(p(".config"), utc(2020, 7, 7, 7, 7), kFuture);
    // Shown twice over: as "." in the root's own block and as ".." in the blocks of Docs, zeta and
    // .config.
    setTimes(root, utc(2020, 5, 5, 5, 5), kFuture);
    setTimes(base.str(), utc(2020, 4, 4, 4, 4), kFuture);
}

} // namespace sorvane::cmd::listing_fixture
