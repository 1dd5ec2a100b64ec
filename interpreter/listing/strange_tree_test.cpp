// sorvane-cmd on trees that file systems allow but listings rarely meet:
// names with control characters or bytes that are not UTF-8, paths longer
// than PATH_MAX, a directory of 100,000 entries, links that lead nowhere or in
// circles, entries deleted while the listing runs, folders that cannot be
// read, FIFOs and sockets. Each case is a real tree and a run of the real
// interpreter, with a deadline: the listing must end, stay one entry per line
// and report what it could not read.
#include "interpreter/opening/start_command.h"
#include "interpreter/script/text.h"
#include "platform/unicode.h"
#include "testing/cmd_test_support.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace sorvane::cmd {
namespace {

using test::TempDir;
using testing::RunResult;

// Long enough for a slow sanitizer build, short enough to fail a hang.
constexpr double kDeadline = 120;

// Removes name under parent and everything below it through descriptors, so
// that paths beyond PATH_MAX and folders without permissions go too.
void removeAt(int parent, const char* name) {
    struct stat info {};
    if (::fstatat(parent, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return;
    }
    if (S_ISDIR(info.st_mode)) {
        ::fchmodat(parent, name, 0700, 0);
        int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
        if (dir) {
            std::vector<std::string> names;
            while (dirent* item = ::readdir(dir)) {
                if (std::strcmp(item->d_name, ".") != 0 && std::strcmp(item->d_name, "..") != 0) {
                    names.emplace_back(item->d_name);
                }
            }
            for (const std::string& child : names) {
                removeAt(::dirfd(dir), child.c_str());
            }
            ::closedir(dir);
        } else if (fd >= 0) {
            ::close(fd);
        }
        ::unlinkat(parent, name, AT_REMOVEDIR);
    } else {
        ::unlinkat(parent, name, 0);
    }
}

// A folder "tree" in a fresh temporary folder; both readable by every user,
// since one case lists as an ordinary user.
struct Tree {
    TempDir work;
    std::string root;
    std::string shown; // root as /L shows it: a listed folder keeps its case

    Tree() : root(work / "tree"), shown(root) {
        ::chmod(work.str().c_str(), 0755);
        ::mkdir(root.c_str(), 0755);
    }
    ~Tree() {
        int fd = ::open(work.str().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            removeAt(fd, "tree");
            ::close(fd);
        }
    }
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    std::string operator/(const std::string& name) const { return root + "/" + name; }
};

void makeFile(const std::string& path, std::size_t size) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path << ": " << std::strerror(errno);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
    ::close(fd);
}

struct Listing {
    RunResult run;
    std::string text; // the redirected listing
};

// Runs `dir "FOLDER" SWITCHES  > "OUT"`, the line the program writes.
Listing listDir(const Tree& tree, const std::string& folder, const std::string& switches,
                const std::map<std::string, std::string>& environment = {}) {
    std::string out = tree.work / "listing.txt";
    std::string script = "dir \"" + folder + "\" " + switches + "  > \"" + out + "\"\r\n";
    Listing listing;
    listing.run = testing::runScriptWithin(tree.work, script, kDeadline, environment);
    listing.text = testing::readFile(out);
    return listing;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool isWellFormedUtf8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
        if ((c >= 0x80 && c < 0xC2) || c > 0xF4 || i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

// What every listing must be, whatever the tree: the run ended by itself,
// without a signal; the text is UTF-8 of whole lines without control
// characters; every block's "File(s)" line counts its entry lines and bytes,
// and the totals add the blocks up (where there are entry lines: not under /B
// or /W).
void expectSound(const Listing& listing, const std::string& switches) {
    const RunResult& run = listing.run;
    ASSERT_FALSE(run.timedOut) << "the listing did not end";
    EXPECT_LT(run.exitCode, 2) << "exit " << run.exitCode << "\n" << run.err;
    const std::string& text = listing.text;
    EXPECT_TRUE(isWellFormedUtf8(text));
    EXPECT_TRUE(text.empty() || text.back() == '\n');
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\n') || u == 0x7F) {
            ADD_FAILURE() << "control character " << int(u) << " in the listing";
            break;
        }
    }
    if (switches.find("/B") != std::string::npos || switches.find("/W") != std::string::npos) {
        return;
    }
    // Checked by hand rather than by std::regex: a listing may have 100,000
    // lines, and a sanitizer build makes the regex engine slow.
    auto isEntry = [](const std::string& line) {
        static const char shape[] = "99/99/9999  99:99 ?M ";
        if (line.size() < sizeof shape - 1 + 18) {
            return false;
        }
        for (std::size_t i = 0; i + 1 < sizeof shape; ++i) {
            bool digit = line[i] >= '0' && line[i] <= '9';
            if (shape[i] == '9' ? !digit : shape[i] != '?' && line[i] != shape[i]) {
                return false;
            }
        }
        return true;
    };
    static const std::regex files(R"( +([0-9,]+) File\(s\) +([0-9,]+) bytes)");
    auto number = [](std::string digits) {
        digits.erase(std::remove(digits.begin(), digits.end(), ','), digits.end());
        return std::stoull(digits);
    };
    unsigned long long blockFiles = 0, blockBytes = 0, sumFiles = 0, sumBytes = 0;
    bool inTotals = false;
    for (const std::string& line : linesOf(text)) {
        std::smatch m;
        if (line == "     Total Files Listed:") {
            inTotals = true;
        } else if (isEntry(line)) {
            std::string column = line.substr(20, 18);
            if (column.find("<DIR>") == std::string::npos &&
                column.find("<SYMLINKD>") == std::string::npos) {
                ++blockFiles;
                std::size_t digits = column.find_first_not_of(' ');
                if (digits != std::string::npos && column[digits] >= '0' && column[digits] <= '9') {
                    blockBytes += number(column.substr(digits));
                }
            }
        } else if (line.find(" File(s) ") != std::string::npos &&
                   std::regex_match(line, m, files)) {
            if (inTotals) {
                EXPECT_EQ(number(m[1]), sumFiles) << line;
                EXPECT_EQ(number(m[2]), sumBytes) << line;
            } else {
                EXPECT_EQ(number(m[1]), blockFiles) << line;
                EXPECT_EQ(number(m[2]), blockBytes) << line;
                sumFiles += blockFiles;
                sumBytes += blockBytes;
            }
            blockFiles = blockBytes = 0;
        }
    }
}

bool hasLine(const std::string& text, const std::string& line) {
    for (const std::string& each : linesOf(text)) {
        if (each == line) {
            return true;
        }
    }
    return false;
}

// A line that holds each of the parts, in order.
bool hasLineWith(const std::string& text, const std::vector<std::string>& parts) {
    for (const std::string& line : linesOf(text)) {
        std::size_t at = 0;
        bool all = true;
        for (const std::string& part : parts) {
            at = line.find(part, at);
            if (at == std::string::npos) {
                all = false;
                break;
            }
            at += part.size();
        }
        if (all) {
            return true;
        }
    }
    return false;
}

// The switch mixes every tree is listed with.
const char* const kSwitchMixes[] = {
    "/O:GN    /S /V /L",
    "/O:GN    /S /L",
    "/O:-N /S",
    "/O:GS /S /V",
    "/A /O:E /S",
    "/W /S",
    "/S /B",
    "/B /L",
    "/A:-D /O:D",
    "/V",
};

// Every mix lists the tree soundly; returns the listings by mix.
std::vector<Listing> listEveryWay(const Tree& tree) {
    std::vector<Listing> listings;
    for (const char* switches : kSwitchMixes) {
        SCOPED_TRACE(switches);
        listings.push_back(listDir(tree, tree.root, switches));
        expectSound(listings.back(), switches);
    }
    return listings;
}

TEST(StrangeTree, NamesWithAnyBytesKeepOneEntryPerLine) {
    Tree tree;
    const std::string longName(255, 'n');
    // The name as created, and as the listing shows it.
    const std::vector<std::pair<std::string, std::string>> names = {
        {"new\nline", "new?line"},      {"carriage\rreturn", "carriage?return"},
        {"tab\there", "tab?here"},      {"bad\xff\xfe utf8", "bad?? utf8"},
        {"half\xc3", "half?"},          {"overlong\xc0\xaf", "overlong??"},
        {"c1\xc2\x85", "c1?"},          {"-rf", "-rf"},
        {"--help", "--help"},           {"   ", "   "},
        {"gr\xc3\xbcn", "gr\xc3\xbcn"}, {longName, longName},
    };
    std::size_t size = 1;
    for (const auto& [name, shown] : names) {
        makeFile(tree / name, size++);
    }
    ::mkdir((tree / "sub\nfolder").c_str(), 0755);
    makeFile(tree / "sub\nfolder/inner\tfile", 100);

    std::vector<Listing> listings = listEveryWay(tree);
    for (const Listing& listing : listings) {
        EXPECT_EQ(listing.run.err, "");
        EXPECT_EQ(listing.run.exitCode, 0);
    }
    // "/O:GN    /S /V /L": each entry on its own line under its full path.
    const std::string& verbose = listings[0].text;
    for (const auto& [name, shown] : names) {
        std::string lower = shown;
        for (char& c : lower) {
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        }
        EXPECT_TRUE(hasLineWith(verbose, {"  " + tree.shown + "/" + lower})) << lower;
    }
    EXPECT_TRUE(hasLine(verbose, " Directory of " + tree.shown + "/sub?folder"));
    EXPECT_TRUE(hasLineWith(verbose, {"100", tree.shown + "/sub?folder/inner?file"}));
    EXPECT_TRUE(hasLineWith(verbose, {"13 File(s)"}));
    // "/S /B": full paths, one per line, in name order, then the subfolder's.
    std::string bare;
    for (const std::string& shown :
         {std::string("   "), std::string("--help"), std::string("-rf"), std::string("bad?? utf8"),
          std::string("c1?"), std::string("carriage?return"), std::string("gr\xc3\xbcn"),
          std::string("half?"), std::string("new?line"), longName, std::string("overlong??"),
          std::string("sub?folder"), std::string("tab?here"),
          std::string("sub?folder/inner?file")}) {
        bare += tree.root + "/" + shown + "\n";
    }
    EXPECT_EQ(listings[6].text, bare);
}

TEST(StrangeTree, ListsAPathLongerThanPathMax) {
    Tree tree;
    // 90 levels of 60-byte names: over 5,000 bytes, and deeper than the
    // folders the lister keeps open at once.
    const std::string part(60, 'd');
    std::string bottom = tree.root;
    int fd = ::open(tree.root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    for (int level = 0; level < 90; ++level) {
        ASSERT_EQ(::mkdirat(fd, part.c_str(), 0755), 0) << std::strerror(errno);
        int next = ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        ASSERT_GE(next, 0);
        fd = next;
        bottom += "/" + part;
        if (level % 30 == 29) {
            int file = ::openat(fd, "File.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            ASSERT_GE(file, 0);
            ASSERT_EQ(::write(file, "abc", 3), 3);
            ::close(file);
        }
    }
    int fifo = ::mkfifoat(fd, "pipe", 0644);
    ASSERT_EQ(fifo, 0);
    ::close(fd);
    ASSERT_GT(bottom.size(), 4096u);

    std::vector<Listing> listings = listEveryWay(tree);
    for (std::size_t i = 0; i < listings.size(); ++i) {
        // Without /S, "/A:-D" finds nothing but the first folder.
        std::string expected = std::string(kSwitchMixes[i]) == "/A:-D /O:D"
                                   ? "File Not Found: " + tree.root + "/*\n"
                                   : "";
        EXPECT_EQ(listings[i].run.err, expected) << kSwitchMixes[i];
    }
    const std::string& verbose = listings[0].text;
    // Below the listed folder /L lowers the names; the folder keeps its case.
    const std::string lowerBottom =
        tree.root + platform::toLowerCase(bottom.substr(tree.root.size()));
    EXPECT_TRUE(hasLine(verbose, " Directory of " + lowerBottom));
    EXPECT_TRUE(hasLineWith(verbose, {"<FIFO>", "  " + lowerBottom + "/pipe"}));
    EXPECT_TRUE(hasLineWith(verbose, {"4 File(s)", " 9 bytes"}));
    EXPECT_TRUE(hasLine(listings[6].text, bottom + "/pipe"));
    EXPECT_EQ(linesOf(listings[6].text).size(), 90u + 3u + 1u);

    // The deep folder named itself, whole and with a pattern.
    Listing deep = listDir(tree, bottom, "/O:GN    /S /V /L");
    expectSound(deep, "/V");
    EXPECT_EQ(deep.run.err, "");
    EXPECT_TRUE(hasLineWith(deep.text, {"<FIFO>", "  " + bottom + "/pipe"}));
    EXPECT_TRUE(hasLineWith(deep.text, {"2 File(s)", " 3 bytes"}));
    Listing pattern = listDir(tree, bottom + "/*.txt", "/S /B");
    EXPECT_EQ(pattern.text, bottom + "/File.txt\n");
    EXPECT_EQ(pattern.run.err, "");
    pattern = listDir(tree, bottom.substr(0, bottom.size() - 61 * 30) + "/*.TXT", "/S /B");
    EXPECT_EQ(pattern.run.err, "");
    EXPECT_EQ(linesOf(pattern.text).size(), 2u) << pattern.text;
}

TEST(StrangeTree, CountsAHundredThousandEntries) {
    Tree tree;
    int fd = ::open(tree.root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    for (int i = 0; i < 100000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Entry_%06d.%s", i, i % 2 ? "txt" : "DAT");
        int file = ::openat(fd, name, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(file, 0) << std::strerror(errno);
        ::close(file);
    }
    ::close(fd);
    Listing verbose = listDir(tree, tree.root, "/O:GN    /S /V /L");
    expectSound(verbose, "/V");
    EXPECT_EQ(verbose.run.err, "");
    EXPECT_TRUE(hasLine(verbose.text, "         100,000 File(s)              0 bytes"));
    EXPECT_TRUE(hasLineWith(verbose.text, {"  " + tree.shown + "/entry_000000.dat"}));
    EXPECT_TRUE(hasLineWith(verbose.text, {"  " + tree.shown + "/entry_099999.txt"}));
    Listing bare = listDir(tree, tree.root, "/O:-N /B");
    expectSound(bare, "/B");
    std::vector<std::string> lines = linesOf(bare.text);
    ASSERT_EQ(lines.size(), 100000u);
    EXPECT_EQ(lines.front(), "Entry_099999.txt");
    EXPECT_EQ(lines.back(), "Entry_000000.DAT");
}

TEST(StrangeTree, ListsLinksButNeverFollowsThem) {
    Tree tree;
    ::mkdir((tree / "real").c_str(), 0755);
    makeFile(tree / "real/inside.txt", 7);
    struct Link {
        const char* name;
        const char* target;
    };
    const Link links[] = {
        {"dangling", "no/such/target"},
        {"self", "self"},
        {"ping", "pong"},
        {"pong", "ping"},
        {"up", ".."},
        {"here", "."},
        {"root", "/"},
        {"toreal", "real"},
        {"real/back", "../real"},
    };
    for (const Link& link : links) {
        ASSERT_EQ(::symlink(link.target, (tree / link.name).c_str()), 0) << link.name;
    }
    std::vector<Listing> listings = listEveryWay(tree);
    for (const Listing& listing : listings) {
        EXPECT_EQ(listing.run.err, "");
        EXPECT_EQ(listing.run.exitCode, 0);
    }
    const std::string& verbose = listings[0].text;
    for (const Link& link : links) {
        EXPECT_TRUE(hasLineWith(verbose, {tree.shown + "/" + link.name + " [" + link.target + "]"}))
            << link.name;
    }
    EXPECT_TRUE(hasLineWith(verbose, {"<SYMLINK>", tree.shown + "/dangling [no/such/target]"}));
    EXPECT_TRUE(hasLineWith(verbose, {"<SYMLINKD>", tree.shown + "/up [..]"}));
    // Two blocks, the tree and real/: no link was entered.
    std::size_t blocks = 0;
    for (const std::string& line : linesOf(verbose)) {
        blocks += line.rfind(" Directory of ", 0) == 0;
    }
    EXPECT_EQ(blocks, 2u);
    EXPECT_EQ(listings[6].text.find("inside.txt"), listings[6].text.rfind("inside.txt"));
}

TEST(StrangeTree, GoesOnWhileEntriesAreDeleted) {
    Tree tree;
    constexpr int kFolders = 20;
    constexpr int kFiles = 1000;
    for (int f = 0; f < kFolders; ++f) {
        std::string folder = tree / ("folder" + std::to_string(f));
        ::mkdir(folder.c_str(), 0755);
        int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        // The folder deleted first is large enough to be read in chunks on
        // the threads while it goes.
        const int files = f == kFolders - 1 ? 5 * kFiles : kFiles;
        for (int i = 0; i < files; ++i) {
            std::string name = "file" + std::to_string(i);
            int file = ::openat(fd, name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            ASSERT_GE(file, 0);
            ASSERT_EQ(::write(file, "12345", 5), 5);
            ::close(file);
        }
        ::close(fd);
    }
    // Another thread deletes files and whole folders, from the last folder
    // back, while the listings run; each listing must stay sound whatever it
    // met, and may only report folders that went away.
    std::atomic<bool> stop{false};
    std::thread deleter([&] {
        for (int f = kFolders - 1; f >= 0 && !stop; --f) {
            std::string folder = tree / ("folder" + std::to_string(f));
            for (int i = 0; i < (f == kFolders - 1 ? 5 * kFiles : kFiles) && !stop; ++i) {
                ::unlink((folder + "/file" + std::to_string(i)).c_str());
            }
            ::rmdir(folder.c_str());
        }
    });
    std::vector<Listing> listings;
    for (const char* switches : {"/O:GN    /S /V /L", "/O:-S /S", "/S /B", "/O:GN /S /W"}) {
        SCOPED_TRACE(switches);
        // Four threads, whatever the machine: a worker reads ahead while
        // another deletes.
        Listing listing = listDir(tree, tree.root, switches, {{"SORVANE_CMD_THREADS", "4"}});
        expectSound(listing, switches);
        for (const std::string& problem : linesOf(listing.run.err)) {
            // A folder gone before it was read, or everything gone.
            bool folderGone =
                problem.rfind("Cannot read the directory " + tree.root + "/folder", 0) == 0;
            EXPECT_TRUE(folderGone || problem == "File Not Found: " + tree.root + "/*") << problem;
        }
    }
    stop = true;
    deleter.join();
}

TEST(StrangeTree, ReportsFoldersItCannotReadAndGoesOn) {
    // Root reads every folder: as root, the interpreter runs as "nobody".
    auto ordinaryUser = testing::ordinaryUserPrefix();
    if (!ordinaryUser) {
        GTEST_SKIP() << "running as root without setpriv to drop to an ordinary user";
    }
    const std::vector<std::string>& prefix = *ordinaryUser;
    Tree tree;
    ::mkdir((tree / "closed").c_str(), 0755);
    makeFile(tree / "closed/secret.txt", 1);
    ::mkdir((tree / "readonly").c_str(), 0755); // readable, not searchable
    makeFile(tree / "readonly/a.txt", 2);
    makeFile(tree / "readonly/b.txt", 3);
    ::mkdir((tree / "open").c_str(), 0755);
    makeFile(tree / "open/f.txt", 4);
    ::chmod((tree / "closed").c_str(), 0);
    ::chmod((tree / "readonly").c_str(), 0444);
    std::string outFolder = tree.work / "out";
    ::mkdir(outFolder.c_str(), 0777);
    ::chmod(outFolder.c_str(), 0777);

    for (const char* switches : {"/O:GN    /S /V /L", "/S /B", "/O:-N /S /W", "/A /S"}) {
        SCOPED_TRACE(switches);
        std::string script = outFolder + "/script.bat";
        std::string out = outFolder + "/listing.txt";
        testing::writeFile(script,
                           "dir \"" + tree.root + "\" " + switches + "  > \"" + out + "\"\r\n");
        ::chmod(script.c_str(), 0644);
        std::vector<std::string> argv = prefix;
        argv.push_back(testing::interpreterPath());
        argv.push_back(script);
        Listing listing;
        listing.run = testing::runCommandWithin(argv, kDeadline);
        listing.text = testing::readFile(out);
        expectSound(listing, switches);
        // In the order the folders are visited: reversed by "/O:-N".
        std::vector<std::string> problems = {
            "Cannot read the directory " + tree.root + "/closed: Permission denied",
            "Cannot read 2 entries of the directory " + tree.root + "/readonly: Permission denied"};
        if (std::string(switches).find("/O:-N") != std::string::npos) {
            std::swap(problems[0], problems[1]);
        }
        EXPECT_EQ(linesOf(listing.run.err), problems);
        EXPECT_EQ(listing.run.exitCode, 1);
        EXPECT_NE(listing.text.find("f.txt"), std::string::npos) << "the listing went on";
        EXPECT_EQ(listing.text.find("secret.txt"), std::string::npos);
    }
}

TEST(StrangeTree, ListsFifosAndSocketsWithoutOpeningThem) {
    Tree tree;
    // No process ever opens the FIFO's other end: opening it would block.
    ASSERT_EQ(::mkfifo((tree / "pipe").c_str(), 0644), 0);
    ::mkdir((tree / "sub").c_str(), 0755);
    ASSERT_EQ(::mkfifo((tree / "sub/inner pipe").c_str(), 0600), 0);
    int sock = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string sockPath = tree / "sock";
    ASSERT_LT(sockPath.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, sockPath.c_str(), sockPath.size() + 1);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(sock);
    makeFile(tree / "plain.txt", 10);

    std::vector<Listing> listings = listEveryWay(tree);
    for (const Listing& listing : listings) {
        EXPECT_EQ(listing.run.err, "");
    }
    const std::string& verbose = listings[0].text;
    EXPECT_TRUE(hasLineWith(verbose, {"<FIFO>", "  " + tree.shown + "/pipe"}));
    EXPECT_TRUE(hasLineWith(verbose, {"<SOCKET>", "  " + tree.shown + "/sock"}));
    EXPECT_TRUE(hasLineWith(verbose, {"<FIFO>", "  " + tree.shown + "/sub/inner pipe"}));
    EXPECT_TRUE(hasLineWith(verbose, {"4 File(s)", " 10 bytes"}));

    // The FIFO named itself: as a pattern it is listed; as a folder it is
    // not found; neither blocks.
    Listing alone = listDir(tree, tree / "pipe", "/O:GN    /S /V /L");
    expectSound(alone, "/V");
    EXPECT_TRUE(hasLineWith(alone.text, {"<FIFO>", "  " + tree.shown + "/pipe"}));
    EXPECT_EQ(alone.run.err, "");
    Listing asFolder = listDir(tree, tree / "pipe/", "/S");
    expectSound(asFolder, "/S");
    EXPECT_EQ(asFolder.run.err, "File Not Found: " + tree.root + "/pipe/*\n");
}

} // namespace
} // namespace sorvane::cmd
