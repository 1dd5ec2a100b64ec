#include "interpreter/opening/start_command.h"

#include <sys/stat.h>

namespace sorvane::cmd {

void planDocumentOpen(const std::string& target, StartPlan& plan) {
    auto opener = findProgram("xdg-open");
    if (!opener) {
        plan.problem = "Cannot open '" + target +
                       "': no desktop application is set up to open it (xdg-open is missing).";
        return;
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
