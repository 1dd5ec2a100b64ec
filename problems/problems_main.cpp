// sorvane-problems [--fd N]: the problem window of sorvane-cmd. Reads the
// problems (as encodeProblems writes them) from descriptor N, or from
// standard input, to their end, shows them in one window, and exits when the
// user closes it; sorvane-cmd waits for that.
#include "problems/problem_window.h"
#include "resources/resources.h"

#include <QApplication>
#include <QMessageBox>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    int fd = STDIN_FILENO;
    if (argc == 3 && std::strcmp(argv[1], "--fd") == 0) {
        fd = std::atoi(argv[2]);
        // Nothing this program might start needs it.
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    } else if (argc != 1) {
        std::string usage = "Usage: sorvane-problems [--fd N]\n";
        ssize_t ignored = ::write(STDERR_FILENO, usage.data(), usage.size());
        (void)ignored;
        return 2;
    }
    std::string encoded;
    char buffer[65536];
    ssize_t got;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
        if (got > 0) {
            encoded.append(buffer, static_cast<std::size_t>(got));
        }
    }
    auto problems = sorvane::cmd::decodeProblems(encoded);
    if (problems.empty()) {
        return 0;
    }
    // The toolkit gets the program's name only; the arguments are this
    // program's own.
    int toolkitArgc = 1;
    char* toolkitArgv[] = {argv[0], nullptr};
    QApplication application(toolkitArgc, toolkitArgv);
    sorvane::initResources();
    QMessageBox box;
    sorvane::cmd::prepareProblemBox(box, problems);
    box.exec();
    return 0;
}
