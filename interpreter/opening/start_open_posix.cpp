#include "interpreter/opening/start_command.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane::cmd {
namespace {

// What the program writes on its standard output up to its first line end,
// without blanks around it; std::nullopt when it cannot be run or fails.
std::optional<std::string> firstLineOf(const std::vector<std::string>& argv) {
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    platform::ProcessOptions options;
    options.errorOutput = "/dev/null";
    options.descriptors = {{pipe[1], STDOUT_FILENO}};
    platform::StartedProcess started = platform::startProcess(argv, options);
    ::close(pipe[1]);
    std::string text;
    if (!started.error) {
        char buffer[4096];
        while (true) {
            ssize_t got = ::read(pipe[0], buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                break;
            }
            text.append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(pipe[0]);
    if (started.error || platform::waitForProcess(started.id) != 0) {
        return std::nullopt;
    }
    text = text.substr(0, text.find('\n'));
    std::size_t first = text.find_first_not_of(" \t\r");
    std::size_t last = text.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

} // namespace

void planDocumentOpen(const std::string& target, StartPlan& plan) {
    auto opener = findProgram("xdg-open");
    if (!opener) {
        plan.problem = "Cannot open '" + target +
                       "': no desktop application is set up to open it (xdg-open is missing).";
        return;
    }
    // The desktop is asked first which application opens a file of this
    // type. Without one, xdg-open goes on to ways that may end in success
    // with nothing shown (a mailcap rule, a text-mode browser writing to no
    // terminal). Where the desktop cannot be asked, xdg-open alone decides.
    auto mime = findProgram("xdg-mime");
    if (mime && pathExists(target)) {
        // A listing is text; so is a file whose type the desktop cannot tell.
        std::string type = firstLineOf({*mime, "query", "filetype", target}).value_or("");
        type = type.substr(0, type.find(';'));
        if (type.empty()) {
            type = "text/plain";
        }
        auto application = firstLineOf({*mime, "query", "default", type});
        if (application && application->empty()) {
            plan.problem = "Cannot open '" + target +
                           "': no program is set to open text files (xdg-mime: no application "
                           "for " +
                           type + "). Choose one with \"Change Viewer ...\" in Sorvane.";
            return;
        }
    }
    plan.argv = {*opener, target};
    plan.opened = target;
}

std::string viewerArgumentPath(const std::string& text) {
    std::string path = text;
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    return path;
}

bool pathExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

std::optional<std::string> shellOpen(const std::string& document) {
    // Documents are opened through xdg-open as a program (planDocumentOpen).
    return "cannot open " + document + " without a desktop shell";
}

} // namespace sorvane::cmd
