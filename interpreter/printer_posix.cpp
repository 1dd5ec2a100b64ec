/*
 * Collects printer output in a nameless file and hands it to lp. createSpoolFile returns an open
 * descriptor that the caller owns; printThroughSpooler later rewinds it and makes it lp's standard
 * input, without closing it. What lp writes to standard error comes back through a pipe and
 * becomes the returned reason when lp fails.
 */
#include "interpreter/printer.h"
#include "interpreter/start_command.h"
#include "interpreter/text.h"
#include "platform/process.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace sorvane::cmd {
namespace {

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

} // namespace

int createSpoolFile(std::string* error) {
    const char* folder = std::getenv("TMPDIR");
    std::string base = folder && *folder ? folder : "/tmp";
    // O_TMPFILE makes a file that has no name, so nothing is left behind however the run ends.
    // Where it is not supported, open fails and the named file below is used.
    int fd = ::open(base.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) {
        return fd;
    }
    std::string name = base + "/sorvane-print-XXXXXX";
    // mkostemp writes the chosen name over the X's, so it needs a writable copy ended by a NUL.
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    fd = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (fd < 0) {
        if (error) {
            *error = std::strerror(errno);
        }
        return -1;
    }
    ::unlink(buffer.data());
    return fd;
}

std::optional<std::string> printThroughSpooler(int fd, const std::string& title) {
    auto lp = findProgram("lp");
    if (!lp) {
        return std::string("no printer: the print spooler's command lp is not installed");
    }
    // The offset is shared with whoever wrote the file; without the rewind lp would start reading
    // where the writing stopped.
    if (::lseek(fd, 0, SEEK_SET) < 0) {
        return std::string(std::strerror(errno));
    }
    int messages[2];
    if (::pipe2(messages, O_CLOEXEC) != 0) {
        return std::string(std::strerror(errno));
    }
    platform::ProcessOptions options;
    options.output = "/dev/null";
    options.descriptors = {{fd, STDIN_FILENO}, {messages[1], STDERR_FILENO}};
    platform::StartedProcess started = platform::startProcess(
        {*lp, "-s", "-t", title, "-o", "document-format=text/plain", "--"}, options);
    ::close(messages[1]);
    if (started.error) {
        ::close(messages[0]);
        return "cannot run lp: " + *started.error;
    }
    std::string said;
    char buffer[4096];
    // End of file comes only when no write end is left open, which is why this process closed its
    // own above.
    while (true) {
        ssize_t got = ::read(messages[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        said.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(messages[0]);
    // Waiting comes after reading: an lp blocked on a full pipe could not end, and both sides
    // would wait for ever.
    int status = platform::waitForProcess(started.id);
    if (status == 0) {
        return std::nullopt;
    }
    said = trimmed(said);
    if (said.empty()) {
        said = "lp ended with status " + std::to_string(status);
    }
    return said;
}

} // namespace sorvane::cmd
