// The Linux shell of the CUPS queues' set-up, where the tests run natively.
#include "testing/cups_queue.h"

namespace sorvane::cmd::testing {

RunResult runLinux(const std::string& command) {
    return runCommand(
        {"/bin/sh", "-c", "PATH=/usr/sbin:/usr/bin:/sbin:/bin; exec 2>&1; " + command});
}

void writeLinuxFile(const std::string& path, const std::string& bytes) {
    writeFile(path, bytes);
}

std::string unixPath(std::string path) {
    return path;
}

} // namespace sorvane::cmd::testing
