// Benchmark of sorvane-cmd against its peers, find and GNU ls.
//
//   sorvane_dir_bench [--rounds N] [--interpreter PATH] [--large-folder]
//                     [--huge-tree] [TREE]
//
// Without TREE it builds (once, and reuses) a tree of 200,000 files in 2,000
// directories under the temporary folder. Then it runs, alternating, after
// one warm-up run each,
//     dir "TREE" /O:GN    /S /V /L  > "OUT"          (through sorvane-cmd)
//     find TREE -printf '%s %T@ %p\n' > OUT
//     ls -laR TREE > OUT
// and, on a folder of 60 files, the program's default line
//     dir "SMALL" /O:G  /V /L  > "OUT"
//     ls -la SMALL > OUT
// It prints the median wall time of each, the ratios, and each one's peak
// memory (maximum resident set size). --large-folder adds the peak memory of
// listing one folder of 300,000 entries, --huge-tree that of 2,000,000 files
// in 20,000 folders (both take a while to build the first time). Every run
// has LC_ALL=C.UTF-8 and TZ=UTC.
#include "platform/process.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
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

// Runs argv with standard output into outPath, and measures it.
Sample run(const std::vector<std::string>& argv, const std::string& outPath) {
    std::vector<std::string> env = {"LC_ALL=C.UTF-8", "TZ=UTC"};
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
    std::vector<double> times;
    long peakKiB = 0;
};

// One warm-up run each, then rounds of each in turn. False when a run fails.
bool alternate(std::vector<Contender>& contenders, int rounds, bool verbose) {
    for (Contender& c : contenders) {
        run(c.argv, c.out);
    }
    for (int round = 0; round < rounds; ++round) {
        if (verbose) {
            std::printf("  round %d:", round + 1);
        }
        for (Contender& c : contenders) {
            Sample s = run(c.argv, c.out);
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
    std::printf("  %-30s median %8.4f s, peak memory %6.1f MiB, output %lld bytes\n",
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

int main(int argc, char** argv) {
    int rounds = 7;
    std::string interpreter = SORVANE_CMD_PATH;
    std::string tree;
    bool largeFolder = false;
    bool hugeTree = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--rounds" && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--interpreter" && i + 1 < argc) {
            interpreter = argv[++i];
        } else if (arg == "--large-folder") {
            largeFolder = true;
        } else if (arg == "--huge-tree") {
            hugeTree = true;
        } else if (arg == "-h" || arg == "--help") {
            std::printf("usage: %s [--rounds N] [--interpreter PATH] [--large-folder] "
                        "[--huge-tree] [TREE]\n",
                        argv[0]);
            return 0;
        } else {
            tree = arg;
        }
    }
    const std::string base = temporaryFolder();
    if (tree.empty()) {
        tree = base + "/sorvane-bench-tree";
        buildTree(tree, 20, 99, 100);
    }
    const std::string small = base + "/sorvane-bench-small";
    buildFolder(small, 60);
    const std::string work = base + "/sorvane-bench-work";
    ::mkdir(work.c_str(), 0755);
    const std::string treeScript = work + "/tree.bat";
    const std::string smallScript = work + "/small.bat";
    const std::string ourOut = work + "/PrintDirectory.txt";
    if (!writeScript(treeScript, "dir \"" + tree + "\" /O:GN    /S /V /L  > \"" + ourOut + "\"") ||
        !writeScript(smallScript, "dir \"" + small + "\" /O:G  /V /L  > \"" + ourOut + "\"")) {
        return 1;
    }
    std::printf("Interpreter: %s\nRounds: %d each, alternating, after one warm-up run each\n",
                interpreter.c_str(), rounds);

    std::printf("\nThe tree %s:\n", tree.c_str());
    std::vector<Contender> big = {
        {"sorvane-cmd dir /S /V /L", {interpreter, treeScript}, ourOut, {}, 0},
        {"find -printf '%s %T@ %p\\n'",
         {"find", tree, "-printf", "%s %T@ %p\\n"},
         work + "/find.txt",
         {},
         0},
        {"ls -laR", {"ls", "-laR", tree}, work + "/ls.txt", {}, 0},
    };
    if (!alternate(big, rounds, true)) {
        return 1;
    }
    for (const Contender& c : big) {
        report(c);
    }

    std::printf("\nA folder of 60 files:\n");
    std::vector<Contender> few = {
        {"sorvane-cmd dir /V /L", {interpreter, smallScript}, ourOut, {}, 0},
        {"ls -la", {"ls", "-la", small}, work + "/ls-small.txt", {}, 0},
    };
    if (!alternate(few, rounds * 5, false)) {
        return 1;
    }
    for (const Contender& c : few) {
        report(c);
    }

    long largePeak = -1, hugePeak = -1;
    double largeSeconds = 0, hugeSeconds = 0;
    if (largeFolder) {
        const std::string folder = base + "/sorvane-bench-folder";
        buildFolder(folder, 300000);
        const std::string script = work + "/folder.bat";
        if (!writeScript(script, "dir \"" + folder + "\" /O:GN  /V /L  > \"" + ourOut + "\"")) {
            return 1;
        }
        largePeak = peakOfListing(interpreter, script, ourOut, &largeSeconds);
    }
    if (hugeTree) {
        const std::string huge = base + "/sorvane-bench-huge";
        buildTree(huge, 100, 199, 100);
        const std::string script = work + "/huge.bat";
        if (!writeScript(script, "dir \"" + huge + "\" /O:GN    /S /V /L  > \"" + ourOut + "\"")) {
            return 1;
        }
        hugePeak = peakOfListing(interpreter, script, ourOut, &hugeSeconds);
    }

    const double ours = median(big[0].times);
    std::printf("\n%-52s %10s %10s\n", "", "measured", "goal");
    std::printf("%-52s %9.2fx %10s\n", "dir /S /V /L vs find -printf", ours / median(big[1].times),
                "<= 0.60x");
    std::printf("%-52s %9.2fx %10s\n", "dir /S /V /L vs ls -laR", ours / median(big[2].times),
                "<= 0.30x");
    std::printf("%-52s %9.2fx %10s\n", "60 files: dir /V /L vs ls -la",
                median(few[0].times) / median(few[1].times), "<= 1.50x");
    std::printf("%-52s %6.1f MiB %10s\n", "60 files: peak memory", few[0].peakKiB / 1024.0,
                "<= 6 MiB");
    std::printf("%-52s %6.1f MiB %10s\n", "200,000 files in 2,000 folders: peak memory",
                big[0].peakKiB / 1024.0, "");
    if (largePeak >= 0) {
        std::printf("%-52s %6.1f MiB %10s  (%.2f s)\n",
                    "one folder of 300,000 entries: peak memory", largePeak / 1024.0, "<= 40 MiB",
                    largeSeconds);
    }
    if (hugePeak >= 0) {
        std::printf("%-52s %6.1f MiB %10s  (%.2f s)\n",
                    "2,000,000 files in 20,000 folders: peak memory", hugePeak / 1024.0, "< 32 MiB",
                    hugeSeconds);
    }
    return 0;
}
