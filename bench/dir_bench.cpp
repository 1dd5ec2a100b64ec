// Benchmark of sorvane-cmd against its peers find, bfs and GNU ls.
//
//   sorvane_dir_bench [--rounds N] [--interpreter PATH]... [--cases LIST]
//                     [--fuse] [--huge-tree] [TREE]
//
// It builds (once, and reuses) under the temporary folder a tree of 200,000
// files in 2,000 directories, one folder of 300,000 files, one of 60 and an
// empty one. Then it runs each case's contenders alternating, after one
// warm-up run each, and prints the median wall time of each, its peak memory
// (maximum resident set size) and the ratios against the goals, with the
// processors this process may use (run it under taskset for fewer). Cases
// (--cases, comma-separated; all but fuse by default):
//   tree     dir "TREE" /O:GN /S /V /L beside find -printf '%s %T@ %p\n',
//            bfs -printf the same, and ls -laR
//   threads  the same dir line with SORVANE_CMD_THREADS=1 and =2
//   folder   dir "FOLDER" /O:GN /V /L on 300,000 files beside find, bfs and
//            ls -la
//   small    the program's default line dir "SMALL" /O:G /V /L on 60 files
//            and on an empty folder, beside ls -la
//   fuse     (also --fuse; needs bindfs and FUSE) the tree through a bindfs
//            mount: dir at its default and at 1 to 48 threads
//            beside find and bfs
// Several --interpreter options compare builds in the same rounds (the
// first is the one the ratios are of). --huge-tree adds the peak memory of
// 2,000,000 files in 20,000 folders. Every run has LC_ALL=C.UTF-8 and TZ=UTC.
#include "platform/process.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sched.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Sample {
    double seconds = 0;
    long peakKiB = 0;
    int status = 0;
};

std::string temporaryFolder() {
    const char* base = std::getenv("TMPDIR");
    return base && *base ? base : "/tmp";
}

bool exists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

void makeFiles(const std::string& folder, int count, bool someWithData) {
    for (int i = 0; i < count; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "/File_%06d.%s", i, i % 3 == 0 ? "txt" : "Dat");
        std::string path = folder + name;
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            if (someWithData && i % 10 == 0) {
                (void)!::write(fd, path.data(), path.size());
            }
            ::close(fd);
        }
    }
}

void markComplete(const std::string& tree) {
    int fd = ::open((tree + "/.complete").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) {
        ::close(fd);
    }
}

// tops folders of subs subfolders each, files files in every folder. A tree
// built before (it has its ".complete" mark) is used again.
void buildTree(const std::string& tree, int tops, int subs, int files) {
    if (exists(tree + "/.complete")) {
        std::printf("Reusing the tree %s\n", tree.c_str());
        return;
    }
    const long folders = static_cast<long>(tops) * (subs + 1);
    std::printf("Building %ld files in %ld directories under %s ...\n", folders * files, folders,
                tree.c_str());
    std::fflush(stdout);
    ::mkdir(tree.c_str(), 0755);
    for (int top = 0; top < tops; ++top) {
        char name[32];
        std::snprintf(name, sizeof name, "/Top%03d", top);
        std::string topFolder = tree + name;
        ::mkdir(topFolder.c_str(), 0755);
        makeFiles(topFolder, files, true);
        for (int sub = 0; sub < subs; ++sub) {
            std::snprintf(name, sizeof name, "/sub%03d", sub);
            std::string subFolder = topFolder + name;
            ::mkdir(subFolder.c_str(), 0755);
            makeFiles(subFolder, files, true);
        }
    }
    markComplete(tree);
}

void buildFolder(const std::string& folder, int files) {
    if (exists(folder + "/.complete")) {
        std::printf("Reusing the folder %s\n", folder.c_str());
        return;
    }
    std::printf("Building a folder of %d files under %s ...\n", files, folder.c_str());
    std::fflush(stdout);
    ::mkdir(folder.c_str(), 0755);
    makeFiles(folder, files, true);
    markComplete(folder);
}

// Runs argv with standard output into outPath, and measures it. extra
// variables come after (and so before) those passed on.
Sample run(const std::vector<std::string>& argv, const std::string& outPath,
           const std::vector<std::string>& extra = {}) {
    std::vector<std::string> env = extra;
    env.insert(env.end(), {"LC_ALL=C.UTF-8", "TZ=UTC"});
    for (const char* name : {"PATH", "SORVANE_CMD_THREADS"}) {
        if (const char* value = std::getenv(name)) {
            env.push_back(std::string(name) + "=" + value);
        }
    }
    sorvane::platform::ProcessOptions options;
    options.output = outPath;
    options.environment = env;
    auto start = std::chrono::steady_clock::now();
    sorvane::platform::StartedProcess started = sorvane::platform::startProcess(argv, options);
    if (started.error) {
        std::fprintf(stderr, "cannot start %s: %s\n", argv.front().c_str(), started.error->c_str());
        return Sample{0, 0, 127 << 8};
    }
    Sample sample;
    rusage usage{};
    while (::wait4(started.id, &sample.status, 0, &usage) < 0 && errno == EINTR) {
    }
    sample.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    sample.peakKiB = usage.ru_maxrss;
    return sample;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Contender {
    std::string name;
    std::vector<std::string> argv;
    std::string out;
    std::vector<std::string> env = {};
    std::vector<double> times = {};
    long peakKiB = 0;
};

// One warm-up run each, then rounds of each in turn. False when a run fails.
bool alternate(std::vector<Contender>& contenders, int rounds, bool verbose) {
    for (Contender& c : contenders) {
        run(c.argv, c.out, c.env);
    }
    for (int round = 0; round < rounds; ++round) {
        if (verbose) {
            std::printf("  round %d:", round + 1);
        }
        for (Contender& c : contenders) {
            Sample s = run(c.argv, c.out, c.env);
            if (s.status != 0) {
                std::fprintf(stderr, "%s failed (status %d)\n", c.name.c_str(), s.status);
                return false;
            }
            c.times.push_back(s.seconds);
            c.peakKiB = std::max(c.peakKiB, s.peakKiB);
            if (verbose) {
                std::printf(" %s %.3f s", c.name.c_str(), s.seconds);
            }
        }
        if (verbose) {
            std::printf("\n");
        }
    }
    return true;
}

long long sizeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

void report(const Contender& c) {
    std::printf("  %-36s median %8.4f s, peak memory %6.1f MiB, output %lld bytes\n",
                c.name.c_str(), median(c.times), c.peakKiB / 1024.0, sizeOf(c.out));
}

bool writeScript(const std::string& path, const std::string& line) {
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        std::perror(path.c_str());
        return false;
    }
    std::fprintf(file, "%s\r\n", line.c_str());
    std::fclose(file);
    return true;
}

// Peak memory of one listing through sorvane-cmd (the best of three runs:
// the first one also warms the cache).
long peakOfListing(const std::string& interpreter, const std::string& script,
                   const std::string& out, double* seconds) {
    long best = 0;
    std::vector<double> times;
    for (int i = 0; i < 3; ++i) {
        Sample s = run({interpreter, script}, out);
        if (s.status != 0) {
            std::fprintf(stderr, "sorvane-cmd failed (status %d)\n", s.status);
            return -1;
        }
        best = i == 0 ? s.peakKiB : std::min(best, s.peakKiB);
        times.push_back(s.seconds);
    }
    *seconds = median(times);
    return best;
}

} // namespace

unsigned processorsAvailable() {
    cpu_set_t set;
    CPU_ZERO(&set);
    return ::sched_getaffinity(0, sizeof set, &set) == 0 ? static_cast<unsigned>(CPU_COUNT(&set))
                                                         : 1u;
}

bool haveProgram(const std::string& name) {
    return sorvane::platform::findProgram(name).has_value();
}

struct Options {
    int rounds = 7;
    std::vector<std::string> interpreters;
    std::string tree;
    std::vector<std::string> cases = {"tree", "threads", "folder", "small"};
    bool hugeTree = false;
};

bool wants(const Options& options, const std::string& name) {
    return std::find(options.cases.begin(), options.cases.end(), name) != options.cases.end();
}

std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        std::string part = text.substr(start, comma == std::string::npos ? comma : comma - start);
        if (!part.empty()) {
            parts.push_back(part);
        }
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    return parts;
}

// The name of interpreter i in the output.
std::string ours(const Options& options, std::size_t i, const std::string& what) {
    std::string name = "sorvane-cmd";
    if (options.interpreters.size() > 1) {
        name += "#" + std::to_string(i + 1);
    }
    return name + " " + what;
}

// One contender a build of the interpreter, on one script.
void addOurs(const Options& options, std::vector<Contender>& contenders, const std::string& what,
             const std::string& script, const std::string& out,
             const std::vector<std::string>& env = {}) {
    for (std::size_t i = 0; i < options.interpreters.size(); ++i) {
        contenders.push_back({ours(options, i, what), {options.interpreters[i], script}, out, env});
    }
}

// find and bfs printing what a verbose listing shows of each entry.
void addFinders(std::vector<Contender>& contenders, const std::string& tree,
                const std::string& work) {
    contenders.push_back({"find -printf '%s %T@ %p\\n'",
                          {"find", tree, "-printf", "%s %T@ %p\\n"},
                          work + "/find.txt"});
    if (haveProgram("bfs")) {
        contenders.push_back({"bfs -printf '%s %T@ %p\\n'",
                              {"bfs", tree, "-printf", "%s %T@ %p\\n"},
                              work + "/bfs.txt"});
    }
}

double medianOf(const std::vector<Contender>& contenders, const std::string& name) {
    for (const Contender& c : contenders) {
        if (c.name == name) {
            return median(c.times);
        }
    }
    return 0;
}

const Contender* named(const std::vector<Contender>& contenders, const std::string& name) {
    for (const Contender& c : contenders) {
        if (c.name == name) {
            return &c;
        }
    }
    return nullptr;
}

bool runCase(const char* title, std::vector<Contender>& contenders, int rounds, bool verbose) {
    std::printf("\n%s\n", title);
    std::fflush(stdout);
    if (!alternate(contenders, rounds, verbose)) {
        return false;
    }
    for (const Contender& c : contenders) {
        report(c);
    }
    return true;
}

struct Goal {
    std::string what;
    double measured;
    std::string goal;
    bool memory = false;
};

// What the command line asks for, or the exit code where it asks for no run.
std::optional<int> parseArguments(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--rounds" && i + 1 < argc) {
            options.rounds = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--interpreter" && i + 1 < argc) {
            options.interpreters.push_back(argv[++i]);
        } else if (arg == "--cases" && i + 1 < argc) {
            options.cases = splitList(argv[++i]);
        } else if (arg == "--fuse") {
            options.cases.push_back("fuse");
        } else if (arg == "--huge-tree") {
            options.hugeTree = true;
        } else if (arg == "--large-folder") {
            // The folder case is there by default.
        } else if (arg == "-h" || arg == "--help") {
            std::printf("usage: %s [--rounds N] [--interpreter PATH]... [--cases LIST] [--fuse] "
                        "[--huge-tree] [TREE]\n",
                        argv[0]);
            return 0;
        } else {
            options.tree = arg;
        }
    }
    if (options.interpreters.empty()) {
        options.interpreters.push_back(SORVANE_CMD_PATH);
    }
    return std::nullopt;
}

// The listing an interpreter writes for one of the benchmark's scripts.
std::string ourOut(const std::string& scriptPath) {
    return scriptPath.substr(0, scriptPath.size() - 4) + ".txt";
}

// The folders and scripts of a run, and the figures it gathers.
struct Bench {
    Options options;
    // The folders made for the run, and the scripts that list them.
    std::string base, small, empty, folder, work;
    std::string treeScript, smallScript, emptyScript, folderScript;
    unsigned processors = 0;
    std::vector<Goal> goals;
    const std::string dirS = "dir /S /V /L";

    // Each script writes a listing of its own, so that its size can be told.
    std::string script(const std::string& name, const std::string& line) const {
        const std::string path = work + "/" + name + ".bat";
        if (!writeScript(path, line + "  > \"" + work + "/" + name + ".txt\"")) {
            std::exit(1);
        }
        return path;
    }
};

// Builds the folders and writes the scripts the cases list.
void prepare(Bench& b) {
    b.base = temporaryFolder();
    std::string& tree = b.options.tree;
    if (tree.empty()) {
        tree = b.base + "/sorvane-bench-tree";
        buildTree(tree, 20, 99, 100);
    }
    b.small = b.base + "/sorvane-bench-small";
    buildFolder(b.small, 60);
    b.empty = b.base + "/sorvane-bench-empty";
    ::mkdir(b.empty.c_str(), 0755);
    b.folder = b.base + "/sorvane-bench-folder";
    if (wants(b.options, "folder")) {
        buildFolder(b.folder, 300000);
    }
    b.work = b.base + "/sorvane-bench-work";
    ::mkdir(b.work.c_str(), 0755);
    b.treeScript = b.script("tree", "dir \"" + tree + "\" /O:GN    /S /V /L");
    b.smallScript = b.script("small", "dir \"" + b.small + "\" /O:G  /V /L");
    b.emptyScript = b.script("empty", "dir \"" + b.empty + "\" /O:G  /V /L");
    b.folderScript = b.script("folder", "dir \"" + b.folder + "\" /O:GN  /V /L");
}

void printSetting(const Bench& b) {
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    std::printf("Processors: %u available to this process (%ld online)\n", b.processors, online);
    for (std::size_t i = 0; i < b.options.interpreters.size(); ++i) {
        std::printf("Interpreter #%zu: %s\n", i + 1, b.options.interpreters[i].c_str());
    }
    std::printf("Rounds: %d each, alternating, after one warm-up run each\n", b.options.rounds);
}

bool treeCase(Bench& b) {
    const Options& options = b.options;
    const std::string& tree = options.tree;
    std::vector<Contender> c;
    addOurs(options, c, b.dirS, b.treeScript, ourOut(b.treeScript));
    addFinders(c, tree, b.work);
    c.push_back({"ls -laR", {"ls", "-laR", tree}, b.work + "/ls.txt"});
    if (!runCase(("The tree " + tree + ":").c_str(), c, options.rounds, true)) {
        return false;
    }
    const double t = median(c[0].times);
    b.goals.push_back({"tree: dir /S /V /L vs find -printf",
                       t / medianOf(c, c[options.interpreters.size()].name), "<= 0.60x"});
    if (const Contender* bfs = named(c, "bfs -printf '%s %T@ %p\\n'")) {
        b.goals.push_back({"tree: dir /S /V /L vs bfs -printf", t / median(bfs->times), ""});
    }
    b.goals.push_back({"tree: dir /S /V /L vs ls -laR", t / medianOf(c, "ls -laR"), "<= 0.30x"});
    b.goals.push_back({"tree: peak memory", c[0].peakKiB / 1024.0, "", true});
    return true;
}

bool threadsCase(Bench& b) {
    const Options& options = b.options;
    std::vector<Contender> c;
    addOurs(options, c, b.dirS + ", 1 thread", b.treeScript, ourOut(b.treeScript),
            {"SORVANE_CMD_THREADS=1"});
    addOurs(options, c, b.dirS + ", 2 threads", b.treeScript, ourOut(b.treeScript),
            {"SORVANE_CMD_THREADS=2"});
    if (!runCase("The tree with one thread and with two:", c, options.rounds, false)) {
        return false;
    }
    b.goals.push_back({"tree: 2 threads vs 1 thread",
                       median(c[options.interpreters.size()].times) / median(c[0].times),
                       "<= 0.60x"});
    return true;
}

bool folderCase(Bench& b) {
    const Options& options = b.options;
    std::vector<Contender> c;
    addOurs(options, c, "dir /V /L", b.folderScript, ourOut(b.folderScript));
    addFinders(c, b.folder, b.work);
    c.push_back({"ls -la", {"ls", "-la", b.folder}, b.work + "/ls-folder.txt"});
    if (!runCase("One folder of 300,000 files:", c, std::max(3, options.rounds / 2 + 1), true)) {
        return false;
    }
    const double t = median(c[0].times);
    b.goals.push_back({"300,000 files: dir /V /L vs find -printf",
                       t / median(c[options.interpreters.size()].times),
                       b.processors >= 8 ? "<= 0.60x" : "<= 1.00x"});
    if (const Contender* bfs = named(c, "bfs -printf '%s %T@ %p\\n'")) {
        b.goals.push_back({"300,000 files: dir /V /L vs bfs -printf", t / median(bfs->times), ""});
    }
    b.goals.push_back({"300,000 files: dir /V /L vs ls -la", t / medianOf(c, "ls -la"), ""});
    b.goals.push_back({"300,000 files: peak memory", c[0].peakKiB / 1024.0, "<= 40 MiB", true});
    return true;
}

bool smallCase(Bench& b) {
    const Options& options = b.options;
    std::vector<Contender> c;
    addOurs(options, c, "dir /V /L (60 files)", b.smallScript, ourOut(b.smallScript));
    c.push_back({"ls -la (60 files)", {"ls", "-la", b.small}, b.work + "/ls-small.txt"});
    addOurs(options, c, "dir /V /L (empty)", b.emptyScript, ourOut(b.emptyScript));
    c.push_back({"ls -la (empty)", {"ls", "-la", b.empty}, b.work + "/ls-empty.txt"});
    if (!runCase("A folder of 60 files, and an empty one:", c, options.rounds * 5, false)) {
        return false;
    }
    const std::size_t n = options.interpreters.size();
    b.goals.push_back(
        {"60 files: dir /V /L vs ls -la", median(c[0].times) / median(c[n].times), "<= 1.20x"});
    b.goals.push_back({"empty folder: dir /V /L vs ls -la",
                       median(c[n + 1].times) / median(c[2 * n + 1].times), ""});
    b.goals.push_back({"60 files: peak memory", c[0].peakKiB / 1024.0, "< 6 MiB", true});
    return true;
}

bool fuseCase(Bench& b) {
    const Options& options = b.options;
    const std::string& tree = options.tree;
    const std::string mount = b.work + "/fuse";
    ::mkdir(mount.c_str(), 0755);
    const std::string unmount = haveProgram("fusermount3") ? "fusermount3" : "fusermount";
    if (!haveProgram("bindfs") || !haveProgram(unmount)) {
        std::printf("\nThe tree through FUSE: skipped (bindfs and fusermount are needed)\n");
        return true;
    }
    if (run({"bindfs", "--no-allow-other", tree, mount}, "/dev/null").status != 0) {
        std::printf("\nThe tree through FUSE: skipped (bindfs could not mount it)\n");
        return true;
    }
    const std::string fuseScript = b.script("fuse", "dir \"" + mount + "\" /O:GN    /S /V /L");
    std::vector<Contender> c;
    addOurs(options, c, b.dirS + ", default", fuseScript, ourOut(fuseScript));
    const std::vector<std::string> counts = {"1", "2", "4", "8", "12", "24", "48"};
    for (const std::string& threads : counts) {
        addOurs(options, c, b.dirS + ", " + threads + " threads", fuseScript, ourOut(fuseScript),
                {"SORVANE_CMD_THREADS=" + threads});
    }
    addFinders(c, mount, b.work);
    const bool ran = runCase(("The tree through bindfs at " + mount + ":").c_str(), c,
                             std::max(3, options.rounds / 2), false);
    run({unmount, "-u", mount}, "/dev/null");
    if (!ran) {
        return false;
    }
    b.goals.push_back(
        {"FUSE tree: dir /S /V /L vs find -printf",
         median(c[0].times) / median(c[(counts.size() + 1) * options.interpreters.size()].times),
         ""});
    return true;
}

void printFigures(const Bench& b, long hugePeak, double hugeSeconds) {
    std::printf("\nOn %u processors%52s %10s\n", b.processors, "measured", "goal");
    for (const Goal& g : b.goals) {
        if (g.memory) {
            std::printf("%-60s %6.1f MiB %10s\n", g.what.c_str(), g.measured, g.goal.c_str());
        } else {
            std::printf("%-60s %9.2fx %10s\n", g.what.c_str(), g.measured, g.goal.c_str());
        }
    }
    if (hugePeak >= 0) {
        std::printf("%-60s %6.1f MiB %10s  (%.2f s)\n",
                    "2,000,000 files in 20,000 folders: peak memory", hugePeak / 1024.0, "< 32 MiB",
                    hugeSeconds);
    }
}

int main(int argc, char** argv) {
    Bench b;
    if (std::optional<int> code = parseArguments(argc, argv, b.options)) {
        return *code;
    }
    prepare(b);
    b.processors = processorsAvailable();
    printSetting(b);
    if (wants(b.options, "tree") && !treeCase(b)) {
        return 1;
    }
    if (wants(b.options, "threads") && !threadsCase(b)) {
        return 1;
    }
    if (wants(b.options, "folder") && !folderCase(b)) {
        return 1;
    }
    if (wants(b.options, "small") && !smallCase(b)) {
        return 1;
    }
    if (wants(b.options, "fuse") && !fuseCase(b)) {
        return 1;
    }
    long hugePeak = -1;
    double hugeSeconds = 0;
    if (b.options.hugeTree) {
        const std::string huge = b.base + "/sorvane-bench-huge";
        buildTree(huge, 100, 199, 100);
        const std::string hugeScript = b.script("huge", "dir \"" + huge + "\" /O:GN    /S /V /L");
        hugePeak =
            peakOfListing(b.options.interpreters[0], hugeScript, ourOut(hugeScript), &hugeSeconds);
    }
    printFigures(b, hugePeak, hugeSeconds);
    return 0;
}
