#include "interpreter/printer.h"
#include "interpreter/start_command.h"
#include "interpreter/text.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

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
    int fd = ::open(base.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) {
        return fd;
    }
    std::string name = base + "/sorvane-print-XXXXXX";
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
    if (::lseek(fd, 0, SEEK_SET) < 0) {
        return std::string(std::strerror(errno));
    }
    int messages[2];
    if (::pipe2(messages, O_CLOEXEC) != 0) {
        return std::string(std::strerror(errno));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fd, STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, messages[1], STDERR_FILENO);

    std::vector<std::string> argv = {"lp", "-s", "-t", title, "-o", "document-format=text/plain",
                                     "--"};
    std::vector<char*> args;
    for (auto& arg : argv) {
        args.push_back(arg.data());
    }
    args.push_back(nullptr);
    pid_t child = 0;
    int spawned = ::posix_spawn(&child, lp->c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(messages[1]);
    if (spawned != 0) {
        ::close(messages[0]);
        return std::string("cannot run lp: ") + std::strerror(spawned);
    }
    std::string said;
    char buffer[4096];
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
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        return std::nullopt;
    }
    said = trimmed(said);
    if (said.empty()) {
        said = "lp ended with status " +
               std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }
    return said;
}

} // namespace sorvane::cmd
