#include "platform/path.h"
#include "platform/program_directory.h"

#include <climits>
#include <string>
#include <unistd.h>

namespace sorvane::platform {

std::string executableDirectory() {
    std::string buffer(PATH_MAX, '\0');
    ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0) {
        return currentDirectory();
    }
    buffer.resize(static_cast<size_t>(length));
    auto slash = buffer.rfind('/');
    if (slash == std::string::npos) {
        return currentDirectory();
    }
    return slash == 0 ? std::string("/") : buffer.substr(0, slash);
}

char pathSeparator() {
    return '/';
}

std::vector<std::string> programArguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

} // namespace sorvane::platform
