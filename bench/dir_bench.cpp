// Benchmark of sorvane-cmd against GNU ls on a large tree.
//
//   sorvane_dir_bench [--rounds N] [--interpreter PATH] [TREE]
//
// Without TREE it builds (once, and reuses) a tree of 200,000 files in 2,000
// directories under the temporary folder. Then it runs, alternating and
// several rounds each, the one-line script
//     dir "TREE" /O:GN    /S /L  > "OUT"
// through sorvane-cmd and `ls -laR TREE > OUT`, and prints the median wall
// time of each, their ratio, and each one's peak memory (maximum resident
// set size). Both run under LC_ALL=C.UTF-8 and TZ=UTC.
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

// 20 top folders of 99 subfolders each: 2,000 folders, 100 files in each.
void buildTree(const std::string& tree) {
    std::string done = tree + "/.complete";
    if (exists(done)) {
        std::printf("Reusing the tree %s\n", tree.c_str());
        return;
    }
    std::printf("Building 200,000 files in 2,000 directories under %s ...\n", tree.c_str());
    std::fflush(stdout);
    ::mkdir(tree.c_str(), 0755);
    int folders = 0;
    int files = 0;
    auto fill = [&](const std::string& folder, int count) {
        for (int i = 0; i < count; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "/File_%03d.%s", i, i % 3 == 0 ? "txt" : "Dat");
            std::string path = folder + name;
            int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                if (i % 10 == 0) {
                    (void)!::write(fd, path.data(), path.size());
                }
                ::close(fd);
                ++files;
            }
        }
    };
    for (int top = 0; top < 20; ++top) {
        char name[32];
        std::snprintf(name, sizeof name, "/Top%02d", top);
        std::string topFolder = tree + name;
        ::mkdir(topFolder.c_str(), 0755);
        ++folders;
        fill(topFolder, 100);
        for (int sub = 0; sub < 99; ++sub) {
            std::snprintf(name, sizeof name, "/sub%02d", sub);
            std::string subFolder = topFolder + name;
            ::mkdir(subFolder.c_str(), 0755);
            ++folders;
            fill(subFolder, 100);
        }
    }
    std::printf("  %d directories, %d files\n", folders, files);
    int fd = ::open(done.c_str(), O_WRONLY | O_CREAT, 0644);
    if (fd >= 0) {
        ::close(fd);
    }
}

Sample run(const std::vector<std::string>& argv, const std::string& outPath) {
    std::vector<std::string> env = {"LC_ALL=C.UTF-8", "TZ=UTC"};
    if (const char* path = std::getenv("PATH")) {
        env.push_back(std::string("PATH=") + path);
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
    pid_t child = started.id;
    Sample sample;
    rusage usage{};
    while (::wait4(child, &sample.status, 0, &usage) < 0 && errno == EINTR) {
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

} // namespace

int main(int argc, char** argv) {
    int rounds = 7;
    std::string interpreter = SORVANE_CMD_PATH;
    std::string tree;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--rounds" && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--interpreter" && i + 1 < argc) {
            interpreter = argv[++i];
        } else if (arg == "-h" || arg == "--help") {
            std::printf("usage: %s [--rounds N] [--interpreter PATH] [TREE]\n", argv[0]);
            return 0;
        } else {
            tree = arg;
        }
    }
    if (tree.empty()) {
        tree = temporaryFolder() + "/sorvane-bench-tree";
        buildTree(tree);
    }
    std::string work = temporaryFolder() + "/sorvane-bench-work";
    ::mkdir(work.c_str(), 0755);
    std::string script = work + "/SoRvAnE.bat";
    std::string ourOut = work + "/PrintDirectory.txt";
    std::string lsOut = work + "/ls.txt";
    {
        FILE* file = std::fopen(script.c_str(), "w");
        if (!file) {
            std::perror(script.c_str());
            return 1;
        }
        std::fprintf(file, "dir \"%s\" /O:GN    /S /L  > \"%s\"\r\n", tree.c_str(), ourOut.c_str());
        std::fclose(file);
    }
    std::printf("Interpreter: %s\nRounds: %d each, alternating, after one warm-up run each\n",
                interpreter.c_str(), rounds);

    const std::vector<std::string> ours = {interpreter, script};
    const std::vector<std::string> ls = {"ls", "-laR", tree};
    run(ours, ourOut);
    run(ls, lsOut);
    std::vector<double> ourTimes, lsTimes;
    long ourPeak = 0, lsPeak = 0;
    for (int round = 0; round < rounds; ++round) {
        Sample a = run(ours, ourOut);
        Sample b = run(ls, lsOut);
        if (a.status != 0 || b.status != 0) {
            std::fprintf(stderr, "a run failed (sorvane-cmd status %d, ls status %d)\n", a.status,
                         b.status);
            return 1;
        }
        ourTimes.push_back(a.seconds);
        lsTimes.push_back(b.seconds);
        ourPeak = std::max(ourPeak, a.peakKiB);
        lsPeak = std::max(lsPeak, b.peakKiB);
        std::printf("  round %d: sorvane-cmd %.3f s, ls -laR %.3f s\n", round + 1, a.seconds,
                    b.seconds);
    }
    struct stat ourInfo {
    }, lsInfo{};
    ::stat(ourOut.c_str(), &ourInfo);
    ::stat(lsOut.c_str(), &lsInfo);
    double ourMedian = median(ourTimes);
    double lsMedian = median(lsTimes);
    std::printf("\nsorvane-cmd: median %.3f s, peak memory %.1f MiB, output %lld bytes\n",
                ourMedian, ourPeak / 1024.0, static_cast<long long>(ourInfo.st_size));
    std::printf("ls -laR:     median %.3f s, peak memory %.1f MiB, output %lld bytes\n", lsMedian,
                lsPeak / 1024.0, static_cast<long long>(lsInfo.st_size));
    std::printf("ratio (sorvane-cmd / ls -laR): %.2f  (goal: at most 1.00; peak under 32 MiB)\n",
                ourMedian / lsMedian);
    return 0;
}
