#include "platform/process.h"
#include "platform/program_directory.h"
#include "problems/problem_window_start.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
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
    // The problems go to the window through a pipe, which it reads as its
    // descriptor 3 to the end before it shows them.
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        say(std::string("Cannot show the problem window: ") + std::strerror(errno));
        return;
    }
    constexpr int kProblemsFd = 3;
    std::string program = platform::programFile(problemWindowFileName());
    platform::ProcessOptions options;
    options.descriptors = {{pipe[0], kProblemsFd}};
    platform::StartedProcess window =
        platform::startProcess({program, "--fd", std::to_string(kProblemsFd)}, options);
    ::close(pipe[0]);
    if (window.error) {
        say("Cannot show the problem window " + program + ": " + *window.error);
        ::close(pipe[1]);
        return;
    }
    // A window that ends early only cuts the writing short (SIGPIPE is
    // ignored): the run still waits for it.
    writeAll(pipe[1], encodeProblems(problems));
    ::close(pipe[1]);
    platform::waitForProcess(window.id);
}

} // namespace sorvane::cmd
