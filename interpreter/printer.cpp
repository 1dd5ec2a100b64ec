#include "interpreter/printer.h"

#include "interpreter/start_command.h"
#include "interpreter/text.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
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

// The printable width of the narrower of A4 and Letter with half-inch
// margins, in points: upright A4 (595 pt wide) and turned Letter (792 pt).
constexpr double kUprightWidth = 595 - 72;
constexpr double kTurnedWidth = 792 - 72;
// Type from the usual pica size down to condensed, the smallest that stays
// comfortable to read on paper.
constexpr int kUsualCpi = 10;
constexpr int kSmallestCpi = 17;

std::size_t columnsAt(double width, int cpi) {
    return static_cast<std::size_t>(width * cpi / 72.0);
}

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

} // namespace

bool isPrinterDevice(std::string_view name) {
    std::string lower = lowerAscii(name);
    if (!lower.empty() && lower.back() == ':') {
        lower.pop_back();
    }
    return lower == "prn" || (lower.size() == 4 && lower.compare(0, 3, "lpt") == 0 &&
                              lower[3] >= '1' && lower[3] <= '9');
}

bool isNullDevice(std::string_view name) {
    std::string lower = lowerAscii(name);
    return lower == "nul" || lower == "nul:";
}

PageLayout pageLayoutFor(std::size_t columns) {
    for (bool landscape : {false, true}) {
        double width = landscape ? kTurnedWidth : kUprightWidth;
        for (int cpi = kUsualCpi; cpi <= kSmallestCpi; ++cpi) {
            if (columnsAt(width, cpi) >= columns) {
                // Lines keep the usual proportion of 10 characters to 6 lines.
                return {cpi, cpi * 0.6, landscape};
            }
        }
    }
    return {kSmallestCpi, kSmallestCpi * 0.6, true};
}

std::vector<std::string> spoolerOptions(const PageLayout& layout) {
    char lpi[32];
    std::snprintf(lpi, sizeof lpi, "%g", layout.lpi);
    std::vector<std::string> options = {"-o", "prettyprint",
                                        "-o", "cpi=" + std::to_string(layout.cpi),
                                        "-o", std::string("lpi=") + lpi};
    if (layout.landscape) {
        options.insert(options.end(), {"-o", "landscape"});
    }
    for (const char* side : {"page-left=36", "page-right=36", "page-top=36", "page-bottom=36"}) {
        options.insert(options.end(), {"-o", side});
    }
    return options;
}

std::size_t longestLine(int fd) {
    if (::lseek(fd, 0, SEEK_SET) < 0) {
        return 0;
    }
    std::size_t longest = 0;
    std::size_t current = 0;
    char buffer[65536];
    while (true) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        for (ssize_t i = 0; i < got; ++i) {
            auto byte = static_cast<unsigned char>(buffer[i]);
            if (byte == '\n') {
                longest = std::max(longest, current);
                current = 0;
            } else if (byte == '\t') {
                current = (current / 8 + 1) * 8;
            } else if (byte != '\r' && byte != '\f' && (byte & 0xC0) != 0x80) {
                ++current; // a character, counting the lead byte of UTF-8 only
            }
        }
    }
    return std::max(longest, current);
}

std::string listingFileTitle(int fd, const std::string& fileName) {
    static constexpr std::string_view kHeading = " Directory of ";
    std::string head;
    if (::lseek(fd, 0, SEEK_SET) == 0) {
        char buffer[8192];
        ssize_t got = 0;
        while (head.size() < 65536 && (got = ::read(fd, buffer, sizeof buffer)) != 0) {
            if (got < 0) {
                if (errno == EINTR) {
                    continue;
                }
                break;
            }
            head.append(buffer, static_cast<std::size_t>(got));
        }
    }
    std::size_t start = 0;
    while (start < head.size()) {
        std::size_t end = head.find('\n', start);
        if (end == std::string::npos) {
            break; // a cut line says nothing sure
        }
        std::string_view line(head.data() + start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.substr(0, kHeading.size()) == kHeading && line.size() > kHeading.size()) {
            return "Sorvane listing of " + std::string(line.substr(kHeading.size()));
        }
        start = end + 1;
    }
    return "Sorvane listing " + fileName;
}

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
    PageLayout layout = pageLayoutFor(longestLine(fd));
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

    std::vector<std::string> argv = {"lp", "-s", "-t", title, "-o", "document-format=text/plain"};
    for (std::string& option : spoolerOptions(layout)) {
        argv.push_back(std::move(option));
    }
    argv.push_back("--");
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
