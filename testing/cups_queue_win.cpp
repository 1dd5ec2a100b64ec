// The Linux shell of the CUPS queues' set-up, reached from a Windows test
// under Wine.
#include "platform/windows_text.h"
#include "testing/cups_queue.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace sorvane::cmd::testing {
namespace {

std::filesystem::path utf8Path(const std::string& path) {
    return std::filesystem::path(platform::win::widen(path));
}

} // namespace

// Wine hands a Linux program no Windows handles and does not wait for it: the
// output and exit status come through files, the output moved into place
// last.
RunResult runLinux(const std::string& command) {
    test::TempDir scratch;
    std::string output = scratch.str() + "\\output.txt";
    RunResult started =
        runCommand({"Z:/bin/sh", "-c",
                    "PATH=/usr/sbin:/usr/bin:/sbin:/bin; (" + command +
                        ") >\"$0.tmp\" 2>&1; echo $? >\"$0.status\"; mv \"$0.tmp\" \"$0\"",
                    unixPath(output)});
    RunResult run;
    if (!test::waitForFile(utf8Path(output), std::chrono::seconds(60))) {
        run.out = "the command did not finish: " + started.err;
        return run;
    }
    run.out = readFile(utf8Path(output));
    run.exitCode = std::atoi(readFile(utf8Path(output + ".status")).c_str());
    return run;
}

void writeLinuxFile(const std::string& path, const std::string& bytes) {
    writeFile(utf8Path("Z:" + path), bytes);
}

std::string unixPath(std::string path) {
    if (path.size() >= 2 && (path[0] == 'Z' || path[0] == 'z') && path[1] == ':') {
        path.erase(0, 2);
    }
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    return path;
}

} // namespace sorvane::cmd::testing
