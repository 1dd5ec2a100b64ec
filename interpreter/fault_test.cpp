// The interpreter's output under faults: a full file system, a kill in the
// middle of a listing, pipes and links where the listing and the script go,
// a script that holds nothing, limits on threads and on memory.
#include "platform/process.h"
#include "testing/cmd_test_support.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane::cmd {
namespace {

using test::TempDir;
using testing::readFile;
using testing::RunResult;

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A tmpfs of a few pages mounted on a fresh folder, filled up to the last
// byte, and unmounted at the end.
class FullFileSystem {
public:
    explicit FullFileSystem(std::string path) : path_(std::move(path)) {
        std::filesystem::create_directories(path_);
        if (::geteuid() != 0) {
            reason_ = "mounting a small tmpfs (a full file system) needs root";
            return;
        }
        RunResult mount = testing::runCommand(
            {"mount", "-t", "tmpfs", "-o", "size=64k,mode=0755", "none", path_});
        if (mount.exitCode != 0) {
            reason_ = "cannot mount a tmpfs here: " + mount.err;
            return;
        }
        mounted_ = true;
    }
    ~FullFileSystem() {
        // A program the test started may still hold a file there for a
        // moment; a lazy unmount then detaches the file system at once and
        // frees it when the last file closes, so no mount outlives the test.
        if (mounted_ && testing::runCommand({"umount", path_}).exitCode != 0) {
            testing::runCommand({"umount", "--lazy", path_});
        }
    }
    FullFileSystem(const FullFileSystem&) = delete;
    FullFileSystem& operator=(const FullFileSystem&) = delete;

    // Why it could not be made; empty when it is there.
    const std::string& reason() const { return reason_; }
    void fill() {
        int fd = ::open((path_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        char block[4096] = {};
        while (::write(fd, block, sizeof block) > 0) {
        }
        while (::write(fd, block, 1) > 0) {
        }
        ::close(fd);
    }

private:
    std::string path_;
    std::string reason_;
    bool mounted_ = false;
};

// A stand-in spooler on PATH that keeps every job it is handed.
std::string installSpooler(const TempDir& work) {
    std::string bin = work / "bin";
    std::filesystem::create_directories(bin);
    std::filesystem::create_directories(work / "jobs");
    testing::writeFile(bin + "/lp",
                       "#!/bin/sh\ncat > \"" + (work / "jobs").string() + "/job.$$\"\n");
    ::chmod((bin + "/lp").c_str(), 0755);
    return bin;
}

TEST(Faults, AListingThatDoesNotFitKeepsThePreviousReportAndStartsNothing) {
    TempDir work;
    FullFileSystem disk(work / "program");
    if (!disk.reason().empty()) {
        GTEST_SKIP() << disk.reason();
    }
    const std::string listing = work / "program/PrintDirectory.txt";
    testing::writeFile(listing, "the previous report\n");
    disk.fill();
    const std::string bin = installSpooler(work);
    std::filesystem::create_directories(work / "records");
    std::filesystem::copy_file(RECORD_START_PATH, bin + "/viewer");

    RunResult run = testing::runScript(
        work,
        "dir \"" + work.str() + "\" /S  > \"" + listing + "\"\r\nstart viewer \"" + listing +
            "\"\r\n",
        {{"PATH", bin + ":/usr/bin:/bin"}, {"SORVANE_RECORD_FOLDER", work / "records"}});
    EXPECT_EQ(run.err, "Cannot write the listing: No space left on device\n" + listing +
                           " was left as it was.\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(readFile(listing), "the previous report\n");
    EXPECT_EQ(namesIn(work / "program"),
              (std::vector<std::string>{"PrintDirectory.txt", "filler"}));
    EXPECT_EQ(namesIn(work / "records"), std::vector<std::string>{}) << "a viewer was started";

    // Printing with the spool file on the full file system: no job at all.
    run = testing::runScript(work, "dir \"" + work.str() + "\" /S  > lpt1:\r\n",
                             {{"PATH", bin + ":/usr/bin:/bin"}, {"TMPDIR", work / "program"}});
    EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Nothing was sent to the printer."), std::string::npos) << run.err;
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(namesIn(work / "jobs"), std::vector<std::string>{}) << "a partial job was printed";
}

TEST(Faults, AListingPastTheFileSizeLimitKeepsThePreviousReport) {
    TempDir work;
    const std::string tree = work / "tree";
    std::filesystem::create_directories(tree);
    for (int file = 0; file < 1500; ++file) {
        testing::writeFile(tree + "/a file with a name long enough to fill the listing " +
                               std::to_string(file) + ".txt",
                           "");
    }
    const std::string program = work / "program";
    std::filesystem::create_directories(program);
    const std::string listing = program + "/PrintDirectory.txt";
    testing::writeFile(listing, "the previous report\n");
    const std::string script = work / "SoRvAnE.bat";
    testing::writeFile(script, "dir \"" + tree + "\" /V  > \"" + listing + "\"\r\nstart viewer \"" +
                                   listing + "\"\r\n");

    // A limit of 16 blocks of 512 bytes, far below the listing's size, set by
    // the shell that starts the interpreter.
    RunResult run = testing::runCommand({"/bin/sh", "-c", "ulimit -f 16 && exec \"$0\" \"$1\"",
                                         testing::interpreterPath(), script});
    EXPECT_EQ(run.err, "Cannot write the listing: " + std::string(std::strerror(EFBIG)) + "\n" +
                           listing + " was left as it was.\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(readFile(listing), "the previous report\n");
    EXPECT_EQ(namesIn(program), std::vector<std::string>{"PrintDirectory.txt"});
}

TEST(Faults, AListingKilledWhileWritingLeavesNothingBehind) {
    TempDir work;
    const std::string tree = work / "tree";
    for (int folder = 0; folder < 20; ++folder) {
        std::string sub = tree + "/folder" + std::to_string(folder);
        std::filesystem::create_directories(sub);
        for (int file = 0; file < 1000; ++file) {
            testing::writeFile(sub + "/file" + std::to_string(file) + ".txt", "");
        }
    }
    const std::string program = work / "program";
    std::filesystem::create_directories(program);
    const std::string listing = program + "/PrintDirectory.txt";
    testing::writeFile(listing, "the previous report\n");
    const std::string script = work / "SoRvAnE.bat";
    testing::writeFile(script, "dir \"" + tree + "\" /O:GN /S /V  > \"" + listing + "\"\r\n");

    // Kill the interpreter while it holds a file of its own in the program
    // folder, that is while it writes the listing.
    bool killed = false;
    for (int attempt = 0; attempt < 5 && !killed; ++attempt) {
        platform::ProcessOptions options;
        options.output = work / "out.txt";
        options.errorOutput = work / "err.txt";
        platform::StartedProcess run =
            platform::startProcess({testing::interpreterPath(), script}, options);
        ASSERT_EQ(run.error, std::nullopt);
        const std::string fds = "/proc/" + std::to_string(run.id) + "/fd";
        while (!killed && !platform::waitForProcessWithin(run.id, std::chrono::milliseconds(0))) {
            std::error_code ignored;
            for (const auto& fd : std::filesystem::directory_iterator(fds, ignored)) {
                std::string target = std::filesystem::read_symlink(fd.path(), ignored).string();
                if (target.rfind(program + "/", 0) == 0) {
                    ::kill(run.id, SIGKILL);
                    EXPECT_EQ(platform::waitForProcess(run.id), 128 + SIGKILL);
                    killed = true;
                    break;
                }
            }
        }
    }
    ASSERT_TRUE(killed) << "the listing always ended before it could be killed";
    EXPECT_EQ(namesIn(program), std::vector<std::string>{"PrintDirectory.txt"});
    EXPECT_EQ(readFile(listing), "the previous report\n");

    // The next run writes the listing whole, and nothing else.
    RunResult again = testing::runCommand({testing::interpreterPath(), script});
    EXPECT_EQ(again.err, "");
    EXPECT_EQ(namesIn(program), std::vector<std::string>{"PrintDirectory.txt"});
    EXPECT_NE(readFile(listing).find("20,000 File(s)"), std::string::npos);
}

TEST(Faults, PipesWhereTheListingOrTheScriptShouldBeAreNeverWaitedOn) {
    TempDir work;
    const std::string listing = work / "PrintDirectory.txt";
    ASSERT_EQ(::mkfifo(listing.c_str(), 0644), 0);
    const std::string bin = installSpooler(work);
    struct Case {
        const char* name;
        std::string script;
        std::string problem;
    } cases[] = {
        {"the listing goes to a pipe nobody reads",
         "dir \"" + work.str() + "\"  > \"" + listing + "\"\r\nstart viewer \"" + listing +
             "\"\r\n",
         "Cannot write to " + listing + ": it is a pipe that no program reads from\n"},
        {"the previous report is printed from a pipe", "copy \"" + listing + "\" lpt1:\r\n",
         "Cannot copy " + listing + ": it is not a regular file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult run =
            testing::runScriptWithin(work, c.script, 20, {{"PATH", bin + ":/usr/bin:/bin"}});
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.err, c.problem);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(std::filesystem::is_fifo(listing));
    }
    EXPECT_EQ(namesIn(work / "jobs"), std::vector<std::string>{});

    // The script itself a pipe.
    const std::string script = work / "SoRvAnE.bat";
    ASSERT_EQ(::mkfifo(script.c_str(), 0644), 0);
    RunResult run = testing::runCommandWithin({testing::interpreterPath(), script}, 20);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.err, "Cannot read the script " + script + ": it is not a regular file\n");
    EXPECT_EQ(run.exitCode, 1);
}

TEST(Faults, AListingThroughALinkReplacesTheFileTheLinkLeadsTo) {
    TempDir work;
    std::filesystem::create_directories(work / "reports");
    const std::string target = work / "reports/last.txt";
    testing::writeFile(target, "the previous report, with more text than the listing\n");
    const std::string listing = work / "PrintDirectory.txt";
    std::filesystem::create_symlink("reports/last.txt", listing);
    int old = ::open(target.c_str(), O_RDONLY);
    ASSERT_GE(old, 0);

    RunResult run = testing::runScript(work, "echo the new listing  > \"" + listing + "\"\r\n");
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(std::filesystem::is_symlink(listing));
    EXPECT_EQ(readFile(target), "the new listing\n");
    char buffer[128] = {};
    ssize_t got = ::pread(old, buffer, sizeof buffer - 1, 0);
    ::close(old);
    EXPECT_EQ(std::string(buffer, got > 0 ? static_cast<std::size_t>(got) : 0),
              "the previous report, with more text than the listing\n")
        << "the file was emptied and written in place";
    EXPECT_EQ(namesIn(work / "reports"), std::vector<std::string>{"last.txt"});
}

TEST(Faults, AnEmptyScriptIsReportedNeverTakenAsSuccess) {
    TempDir work;
    for (const char* text : {"", "\r\n", "   \r\n\t\r\n"}) {
        RunResult run = testing::runScript(work, text);
        EXPECT_EQ(run.err, "The script " + (work / "script.bat").string() +
                               " is empty: nothing was listed.\n");
        EXPECT_EQ(run.exitCode, 1);
    }
}

// The command words that run a program as a user of its own, whose
// processes the limit counts alone: as root an unused user number (no
// account, so nothing to remove afterwards); an ordinary user runs as
// themself. std::nullopt when root has no setpriv.
std::optional<std::vector<std::string>> userOfItsOwnPrefix() {
    if (::geteuid() != 0) {
        return std::vector<std::string>{};
    }
    if (!platform::findProgram("setpriv")) {
        return std::nullopt;
    }
    uid_t id = 59000 + static_cast<uid_t>(::getpid() % 900);
    while (::getpwuid(id) || ::getgrgid(id)) {
        ++id;
    }
    const std::string number = std::to_string(id);
    return std::vector<std::string>{"setpriv", "--reuid=" + number, "--regid=" + number,
                                    "--clear-groups"};
}

TEST(Faults, AListingWhoseThreadsCannotStartIsWholeWithFewerThreads) {
    const std::optional<std::vector<std::string>> user = userOfItsOwnPrefix();
    if (!user) {
        GTEST_SKIP() << "a limit on processes binds root only after dropping to an ordinary "
                        "user, and setpriv is not installed";
    }
    if (!platform::findProgram("prlimit")) {
        GTEST_SKIP() << "prlimit (util-linux) is not installed";
    }
    TempDir work;
    ::chmod(work.str().c_str(), 0755);
    // Enough folders for the walk to want every thread, and one folder large
    // enough to be read in chunks on them.
    const std::string root = work / "tree";
    ::mkdir(root.c_str(), 0755);
    for (int i = 0; i < 40; ++i) {
        const std::string folder = root + "/folder " + std::to_string(i);
        ::mkdir(folder.c_str(), 0755);
        ::mkdir((folder + "/inner").c_str(), 0755);
        testing::writeFile(folder + "/inner/file.txt", std::to_string(i));
    }
    const std::string large = root + "/large";
    ::mkdir(large.c_str(), 0755);
    for (int i = 0; i < 5000; ++i) {
        testing::writeFile(large + "/entry " + std::to_string(i), "");
    }
    const std::string script = work / "script.bat";
    testing::writeFile(script, "dir \"" + root + "\" /S /O:GN /V\r\n");
    ::chmod(script.c_str(), 0644);
    // nproc: the processes and threads the user may have in all, ours
    // included; 1 lets the interpreter start none.
    auto listing = [&](const char* threads, const char* nproc) {
        std::vector<std::string> argv = {"env", "TZ=UTC", "LC_ALL=C.UTF-8",
                                         std::string("SORVANE_CMD_THREADS=") + threads};
        if (nproc) {
            // The leak checker of an AddressSanitizer build starts a thread
            // of its own at the end, which the limit refuses.
            argv.insert(argv.end(), {"ASAN_OPTIONS=detect_leaks=0", "prlimit",
                                     std::string("--nproc=") + nproc});
        }
        argv.insert(argv.end(), user->begin(), user->end());
        argv.push_back(testing::interpreterPath());
        argv.push_back(script);
        RunResult run = testing::runCommand(argv);
        // The free bytes may change between the runs.
        const std::size_t free = run.out.rfind("Dir(s)");
        run.out = run.out.substr(0, free);
        return run;
    };
    const RunResult alone = listing("1", nullptr);
    ASSERT_EQ(alone.exitCode, 0) << alone.err;
    ASSERT_NE(alone.out.find("large/entry 4999"), std::string::npos);
    for (const char* nproc : {"1", "3"}) {
        SCOPED_TRACE(std::string("processes at most: ") + nproc);
        const RunResult limited = listing("8", nproc);
        EXPECT_EQ(limited.exitCode, 0) << limited.err;
        EXPECT_EQ(limited.err, "");
        EXPECT_TRUE(limited.out == alone.out) << limited.out;
    }
}

// The smallest limit in MiB from low to high at which works(limit) holds
// (it is taken to hold at every larger one), by halving; std::nullopt when it
// fails at high.
std::optional<unsigned> smallestLimit(unsigned low, unsigned high,
                                      const std::function<bool(unsigned)>& works) {
    if (!works(high)) {
        return std::nullopt;
    }
    while (low < high) {
        const unsigned middle = low + (high - low) / 2;
        if (works(middle)) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return high;
}

TEST(Faults, AListingUnderALimitOnMemoryNeedsNoMoreWithMoreThreadsAndSaysWhenItRunsOut) {
    if (!platform::findProgram("prlimit")) {
        GTEST_SKIP() << "prlimit (util-linux) is not installed";
    }
    TempDir work;
    const std::string folder = work / "large";
    const std::string listing = work / "PrintDirectory.txt";
    const std::string script = work / "script.bat";
    const std::string previous = "the previous report\n";
    auto run = [&](const std::string& line, unsigned threads, unsigned mebibytes) {
        testing::writeFile(script, line + "\r\n");
        testing::writeFile(listing, previous);
        RunResult result = testing::runCommand(
            {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "TZ=UTC", "LC_ALL=C.UTF-8",
             "SORVANE_CMD_THREADS=" + std::to_string(threads), "prlimit",
             "--as=" + std::to_string(std::uint64_t{mebibytes} << 20), testing::interpreterPath(),
             script});
        // The free bytes may change between the runs.
        result.out = readFile(listing);
        result.out = result.out.substr(0, result.out.rfind("Dir(s)"));
        return result;
    };
    const std::string dir = "dir \"" + folder + "\" /O:GN /V /L  > \"" + listing + "\"";
    // Below the least the program starts with, the kernel cannot map the
    // program (the exec fails: SIGSEGV) or the loader cannot map the C
    // library (exit 127), before any of its code runs.
    const std::optional<unsigned> starts = smallestLimit(
        8, 1024, [&](unsigned limit) { return run("echo started", 1, limit).exitCode == 0; });
    if (!starts) {
        GTEST_SKIP() << "sorvane-cmd does not start under 1 GiB of address space: a sanitizer "
                        "build reserves far more";
    }
    // A folder large enough that its names are looked at in chunks on every
    // thread there is.
    ::mkdir(folder.c_str(), 0755);
    for (int i = 0; i < 60000; ++i) {
        const std::string name = folder + "/entry " + std::to_string(i) + ".txt";
        ::close(::open(name.c_str(), O_WRONLY | O_CREAT, 0644));
    }
    const RunResult whole = run(dir, 1, 1024);
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    ASSERT_NE(whole.out.find("entry 59999.txt"), std::string::npos);
    const std::optional<unsigned> lists =
        smallestLimit(*starts, *starts + 256, [&](unsigned limit) {
            const RunResult one = run(dir, 1, limit);
            return one.exitCode == 0 && one.out == whole.out;
        });
    ASSERT_TRUE(lists);
    ASSERT_GE(*lists, *starts + 2) << "the listing needs too little memory to run out of";

    // A few MiB above what one thread needs, every number of threads lists
    // it. A thread used to cost 8 MiB of address space for its stack alone,
    // and a worker out of memory ended the program: every run with more
    // threads failed there, but where the headroom was a whole number of
    // stacks (a worker could not even start).
    const unsigned enough = *lists + 6;
    for (unsigned threads : {1u, 4u, 15u}) {
        SCOPED_TRACE("threads: " + std::to_string(threads) + ", MiB: " + std::to_string(enough));
        const RunResult limited = run(dir, threads, enough);
        EXPECT_EQ(limited.exitCode, 0) << limited.err;
        EXPECT_EQ(limited.err, "");
        EXPECT_TRUE(limited.out == whole.out) << limited.out.substr(0, 2000);
    }
    // Where the program starts but cannot list, it says so, and the previous
    // report stays.
    for (unsigned threads : {1u, 15u}) {
        const unsigned limit = *starts + (*lists - *starts) / 2;
        SCOPED_TRACE("threads: " + std::to_string(threads) + ", MiB: " + std::to_string(limit));
        const RunResult failed = run(dir, threads, limit);
        EXPECT_EQ(failed.exitCode, 1);
        EXPECT_EQ(failed.err,
                  "Not enough memory resources are available to process this command.\n" + listing +
                      " was left as it was.\n");
        EXPECT_EQ(failed.out, previous);
    }
}

} // namespace
} // namespace sorvane::cmd
