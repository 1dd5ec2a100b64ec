#include "interpreter/opening/start_command.h"
#include "interpreter/printing/printer.h"
#include "platform/process.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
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

namespace {

// Everything readable from fd, from its start.
std::optional<std::string> readAll(int fd, std::string* error) {
    if (::lseek(fd, 0, SEEK_SET) < 0) {
        *error = std::strerror(errno);
        return std::nullopt;
    }
    std::string text;
    char buffer[65536];
    while (true) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            *error = std::strerror(errno);
            return std::nullopt;
        }
        if (got == 0) {
            return text;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t put = ::write(fd, text.data(), text.size());
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

std::string now() {
    std::time_t when = std::time(nullptr);
    std::tm local{};
    char buffer[64] = "";
    if (::localtime_r(&when, &local)) {
        std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M", &local);
    }
    return buffer;
}

std::optional<std::string> spool(int fd, const std::string& title, const PageLayout& layout) {
    auto lp = findProgram("lp");
    if (!lp) {
        return std::string("no printer: the print spooler's command lp is not installed");
    }
    int messages[2];
    if (::pipe2(messages, O_CLOEXEC) != 0) {
        return std::string(std::strerror(errno));
    }
    platform::ProcessOptions options;
    options.output = "/dev/null";
    options.descriptors = {{fd, STDIN_FILENO}, {messages[1], STDERR_FILENO}};
    std::vector<std::string> argv = {*lp, "-s", "-t", title, "-o", "document-format=text/plain"};
    for (std::string& option : spoolerOptions(layout)) {
        argv.push_back(std::move(option));
    }
    argv.push_back("--");
    platform::StartedProcess started = platform::startProcess(argv, options);
    ::close(messages[1]);
    if (started.error) {
        ::close(messages[0]);
        return "cannot run lp: " + *started.error;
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

} // namespace

std::optional<std::string> printThroughSpooler(int fd, const std::string& title) {
    std::string error;
    std::optional<std::string> text = readAll(fd, &error);
    if (!text) {
        return error;
    }
    PageLayout layout = pageLayoutFor(longestLine(*text));
    int pages = createSpoolFile(&error);
    if (pages < 0) {
        return error;
    }
    bool written = writeAll(pages, paginate(*text, title, layout, now()));
    text.reset();
    if (!written || ::lseek(pages, 0, SEEK_SET) < 0) {
        error = std::strerror(errno);
        ::close(pages);
        return error;
    }
    auto result = spool(pages, title, layout);
    ::close(pages);
    return result;
}

} // namespace sorvane::cmd
