// A tree of every kind of entry, listed with and without reading ahead on
// threads, and a size too wide for its column.
#include "interpreter/listing/dir_listing_fixture.h"
#include "interpreter/opening/start_command.h"
#include "interpreter/script/text.h"
#include "platform/text.h"
#include "platform/unicode.h"
#include "testing/cmd_test_support.h"
#include "testing/listing_table.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace sorvane::cmd {
namespace {

using listing_fixture::Fixture;
using listing_fixture::kFuture;
using listing_fixture::makeFile;
using listing_fixture::setTimes;
using listing_fixture::utc;
using test::TempDir;
using testing::normalise;
using testing::readFile;
using testing::RunResult;
using testing::runTable;
using testing::ScriptCase;

// A tree with every kind of entry the listing tells apart, spread over
// enough folders, levels and siblings to keep the threads that read ahead
// busy: files of odd names and stored attributes, hidden and read-only
// files, links to files and folders, dangling and looping links, a FIFO, a
// socket, devices where they can be made, an unreadable folder and a chain
// of folders deeper than the walk keeps open.
void makeEveryKindTree(const std::string& root, bool* storedAttributes) {
    auto p = [&](const std::string& name) { return root + "/" + name; };
    const time_t base = utc(2021, 6, 1, 8, 0);
    ::mkdir(root.c_str(), 0755);
    *storedAttributes = true;
    for (int top = 0; top < 12; ++top) {
        std::string folder = p((top % 2 ? "Dir" : "dir") + std::to_string(top));
        ::mkdir(folder.c_str(), 0755);
        for (int sub = 0; sub < 4; ++sub) {
            std::string inner = folder + "/Sub " + std::to_string(sub);
            ::mkdir(inner.c_str(), 0755);
            for (int f = 0; f < 5; ++f) {
                std::string file = inner + "/F" + std::to_string(f) + (f % 2 ? ".TXT" : ".dat");
                makeFile(file, static_cast<std::size_t>(top * 100 + sub * 10 + f),
                         base + top * 3600 + sub * 60 + f, base + 86400 * f);
            }
            setTimes(inner, base + sub, kFuture);
        }
        makeFile(folder + "/Ärger.txt", 3, base - 86400 * top, base);
        makeFile(folder + "/.hidden", 4, base, base);
        makeFile(folder + "/F.sys", 5, base, base);
        if (::lsetxattr((folder + "/F.sys").c_str(), "user.DOSATTRIB", "0x24", 4, 0) != 0) {
            *storedAttributes = false;
        }
        setTimes(folder, base + top * 7, kFuture);
    }
    // A folder large enough to be read in chunks on several threads: names
    // in both cases, with accents and symbols, hidden ones, links and
    // subfolders among them, sizes and times in no order of the names.
    const std::string many = p("Many");
    ::mkdir(many.c_str(), 0755);
    const char* const stems[] = {"Name",  "name",  "\xc3\xa9t\xc3\xa9", "_x", "~Tilde", "10", "9",
                                 "a.b.C", "ZZ top"};
    for (int i = 0; i < 4500; ++i) {
        const std::string name = many + "/" + stems[i % 9] + std::to_string((i * 7919) % 4500) +
                                 (i % 4 == 0 ? ".TXT" : ".dat");
        if (i % 500 == 7) {
            ::mkdir(name.c_str(), 0755);
        } else if (i % 100 == 3) {
            ::symlink("../plain.txt", name.c_str());
        } else {
            makeFile(name, static_cast<std::size_t>((i * 31) % 97), base + (i * 13) % 5000,
                     base + i);
            if (i % 50 == 1) {
                ::rename(name.c_str(), (many + "/." + std::to_string(i)).c_str());
            }
        }
    }
    makeFile(p("plain.txt"), 1, base, base);
    makeFile(p("readonly.md"), 2, base, base);
    ::chmod(p("readonly.md").c_str(), 0444);
    makeFile(p("new\nline"), 3, base, base);
    ::mkfifo(p("pipe").c_str(), 0644);
    int sock = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string sockPath = p("sock");
    if (sock >= 0 && sockPath.size() < sizeof address.sun_path) {
        std::memcpy(address.sun_path, sockPath.c_str(), sockPath.size() + 1);
        ::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    if (sock >= 0) {
        ::close(sock);
    }
    // Devices only where the system lets this user make them (never opened).
    ::mknod(p("char device").c_str(), S_IFCHR | 0644, makedev(1, 3));
    ::mknod(p("block device").c_str(), S_IFBLK | 0644, makedev(7, 0));
    ::symlink("plain.txt", p("to file").c_str());
    ::symlink("dir0", p("to folder").c_str());
    ::symlink("no/such", p("dangling").c_str());
    ::symlink("loop", p("loop").c_str());
    ::mkdir(p("closed").c_str(), 0755);
    makeFile(p("closed/inside.txt"), 6, base, base);
    ::chmod(p("closed").c_str(), 0);
    std::string deep = p("deep");
    for (int level = 0; level < 70; ++level) {
        ::mkdir(deep.c_str(), 0755);
        if (level % 20 == 0) {
            makeFile(deep + "/at " + std::to_string(level), static_cast<std::size_t>(level), base,
                     base);
        }
        deep += "/L" + std::to_string(level % 3);
    }
}

TEST(DirListing, ReadingAheadOnThreadsChangesNothing) {
    TempDir work;
    ::chmod(work.str().c_str(), 0755);
    std::string root = work / "Every Kind";
    bool storedAttributes = false;
    makeEveryKindTree(root, &storedAttributes);
    // As root the closed folder would be read: the listings run as an
    // ordinary user where that can be arranged.
    std::vector<std::string> prefix =
        testing::ordinaryUserPrefix().value_or(std::vector<std::string>{});
    const bool closedIsClosed = ::geteuid() != 0 || !prefix.empty();

    // Each mix with a line its listing must hold, so that an empty listing
    // never passes for an equal one.
    const std::pair<const char*, const char*> mixes[] = {
        {"/O:GN    /S /V /L", "/deep/l0/l1/l2/l0"},
        {"/S /B", "/Dir11/Sub 3/F4.dat"},
        {"/S /W /L", "[sub 3]"},
        {"/O:-N /S /A", "at 60"},
        {"/O:S /S /A:-D", "sock"},
        {"/O:-D /S /A:H", ".hidden"},
        {"/O:GE /S /A:-D /-C", "F.sys"},
    };
    for (const auto& [mix, mustHold] : mixes) {
        SCOPED_TRACE(mix);
        std::string script = work / "script.bat";
        testing::writeFile(script, "dir \"" + root + "\" " + mix + "\r\n");
        ::chmod(script.c_str(), 0644);
        auto listing = [&](const char* threads) {
            // The environment is set before dropping to the ordinary user,
            // who may not be able to search the folders above the build.
            std::vector<std::string> argv = {"env", "TZ=UTC", "LC_ALL=C.UTF-8",
                                             std::string("SORVANE_CMD_THREADS=") + threads};
            argv.insert(argv.end(), prefix.begin(), prefix.end());
            argv.push_back(testing::interpreterPath());
            argv.push_back(script);
            RunResult run = testing::runCommand(argv);
            // The free bytes change while the tests run.
            run.out = normalise(run.out, root);
            return run;
        };
        RunResult alone = listing("1");
        EXPECT_NE(alone.out.find(mustHold), std::string::npos) << alone.out;
        if (closedIsClosed) {
            EXPECT_NE(alone.err.find("Cannot read the directory " + root + "/closed"),
                      std::string::npos)
                << alone.err;
        }
        for (const char* threads : {"2", "8"}) {
            SCOPED_TRACE(std::string("threads: ") + threads);
            RunResult ahead = listing(threads);
            EXPECT_TRUE(ahead.out == alone.out) << "one thread:\n"
                                                << alone.out << "\nthreads:\n"
                                                << ahead.out;
            EXPECT_EQ(ahead.err, alone.err);
            EXPECT_EQ(ahead.exitCode, alone.exitCode);
        }
    }
    if (!storedAttributes) {
        std::printf("note: no stored DOS attributes here (the file system refuses them)\n");
    }
    ::chmod((root + "/closed").c_str(), 0755);
}

TEST(DirListing, AHugeSizeKeepsABlankBeforeIt) {
    TempDir base;
    std::string root = base / "huge";
    ::mkdir(root.c_str(), 0755);
    const time_t when = utc(2024, 5, 6, 4, 55);
    const std::pair<const char*, std::uint64_t> sizes[] = {
        {"terabyte.img", 1099511627776ull}, // 17 characters with separators
        {"ten.img", 10995116277760ull},     // 18: as wide as the column
    };
    for (const auto& [name, size] : sizes) {
        std::string path = root + "/" + name;
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        bool sized = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
        int error = errno;
        ::close(fd);
        if (!sized) {
            GTEST_SKIP() << "this file system holds no sparse file of " << size
                         << " bytes: " << std::strerror(error);
        }
        setTimes(path, when, when);
    }
    setTimes(root, when, kFuture);
    setTimes(base.str(), when, kFuture);
    const std::vector<ScriptCase> cases = {
        {"normal", R"(dir "ROOT" /O:S)",
         R"( Volume on VOLUME
 Volume Serial Number is XXXX-XXXX

 Directory of ROOT

05/06/2024  04:55 AM    <DIR>          .
05/06/2024  04:55 AM    <DIR>          ..
05/06/2024  04:55 AM 1,099,511,627,776 terabyte.img
05/06/2024  04:55 AM 10,995,116,277,760 ten.img
               2 File(s) 12,094,627,905,536 bytes
               2 Dir(s)  FREE bytes free
)",
         ""},
        {"verbose", R"(dir "ROOT" /O:-S /A:-D /V)",
         R"( Volume on VOLUME
 Volume Serial Number is XXXX-XXXX

 Directory of ROOT

05/06/2024  04:55 AM 10,995,116,277,760  05/06/2024  ----A  ROOT/ten.img
05/06/2024  04:55 AM 1,099,511,627,776  05/06/2024  ----A  ROOT/terabyte.img
               2 File(s) 12,094,627,905,536 bytes
               0 Dir(s)  FREE bytes free
)",
         ""},
    };
    for (const ScriptCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir work;
        RunResult run = testing::runScript(work, platform::replaceAll(c.script, "ROOT", root));
        EXPECT_EQ(normalise(run.out, root), c.listing);
        EXPECT_EQ(run.err, c.problems);
    }
}

} // namespace
} // namespace sorvane::cmd
