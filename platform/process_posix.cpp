#include "platform/process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sorvane::platform {
namespace {

void writeErrno(int fd, int error) {
    ssize_t ignored = ::write(fd, &error, sizeof error);
    (void)ignored;
}

} // namespace

bool isExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

std::optional<std::string> findProgram(const std::string& name) {
    if (name.empty()) {
        return std::nullopt;
    }
    if (name.find('/') != std::string::npos) {
        return isExecutableFile(name) ? std::optional<std::string>(name) : std::nullopt;
    }
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        auto colon = rest.find(':');
        std::string_view folder = rest.substr(0, colon);
        std::string candidate = folder.empty() ? std::string(".") : std::string(folder);
        candidate += '/';
        candidate += name;
        if (isExecutableFile(candidate)) {
            return candidate;
        }
        if (colon == std::string_view::npos) {
            return std::nullopt;
        }
        rest.remove_prefix(colon + 1);
    }
}

std::optional<std::string> startDetached(const std::vector<std::string>& argv) {
    if (argv.empty() || argv.front().empty()) {
        return std::string("no program named");
    }
    // A path is run as it is, so that exec reports why it cannot be; a bare
    // name is looked up on PATH before the fork, because only
    // async-signal-safe calls may follow it.
    auto program = argv.front().find('/') != std::string::npos
                       ? std::optional<std::string>(argv.front())
                       : findProgram(argv.front());
    if (!program) {
        return std::string(std::strerror(ENOENT));
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);

    // The grandchild reports a failed exec through this pipe; a successful
    // exec closes it (O_CLOEXEC), so the parent reads end-of-file.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        return std::string(std::strerror(errno));
    }
    pid_t child = ::fork();
    if (child < 0) {
        int error = errno;
        ::close(report[0]);
        ::close(report[1]);
        return std::string(std::strerror(error));
    }
    if (child == 0) {
        ::close(report[0]);
        ::setsid();
        pid_t grandchild = ::fork();
        if (grandchild < 0) {
            writeErrno(report[1], errno);
            ::_exit(127);
        }
        if (grandchild > 0) {
            ::_exit(0);
        }
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::signal(SIGPIPE, SIG_DFL);
        int null = ::open("/dev/null", O_RDONLY);
        if (null >= 0) {
            ::dup2(null, STDIN_FILENO);
            if (null != STDIN_FILENO) {
                ::close(null);
            }
        }
        ::execv(program->c_str(), args.data());
        writeErrno(report[1], errno);
        ::_exit(127);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    do {
        got = ::read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (got == static_cast<ssize_t>(sizeof error) && error != 0) {
        return std::string(std::strerror(error));
    }
    return std::nullopt;
}

std::vector<std::string> scriptRunnerCommand(const std::string& programDirectory,
                                             const std::string& scriptPath) {
    std::string interpreter = programDirectory;
    if (interpreter.empty() || interpreter.back() != '/') {
        interpreter += '/';
    }
    interpreter += interpreterFileName();
    return {interpreter, scriptPath};
}

const char* interpreterFileName() {
    return "sorvane-cmd";
}

} // namespace sorvane::platform
