#include "interpreter/problem_window_start.h"
#include "platform/process.h"
#include "platform/program_directory.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace sorvane::cmd {
namespace {

void say(const std::string& text) {
    std::string line = text + "\n";
    ssize_t ignored = ::write(STDERR_FILENO, line.data(), line.size());
    (void)ignored;
}

bool writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t wrote = ::write(fd, data.data() + done, data.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

} // namespace

bool haveDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

const char* problemWindowFileName() {
    return "sorvane-problems";
}

void showProblemWindow(const std::vector<Problem>& problems) {
    // One socket carries the problems to the window, and tells by its end
    // that the window is gone: the window keeps its end open until it exits.
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        say(std::string("Cannot show the problem window: ") + std::strerror(errno));
        return;
    }
    int ours = ends[0];
    int theirs = ends[1];
    // The window's end is the one descriptor it inherits on purpose.
    ::fcntl(theirs, F_SETFD, 0);
    std::string program = platform::programFile(problemWindowFileName());
    auto error = platform::startDetached({program, "--fd", std::to_string(theirs)});
    ::close(theirs);
    if (error) {
        say("Cannot show the problem window " + program + ": " + *error);
        ::close(ours);
        return;
    }
    if (writeAll(ours, encodeProblems(problems))) {
        ::shutdown(ours, SHUT_WR);
        char buffer[256];
        ssize_t got;
        do {
            got = ::read(ours, buffer, sizeof buffer);
        } while (got > 0 || (got < 0 && errno == EINTR));
    }
    ::close(ours);
}

} // namespace sorvane::cmd
