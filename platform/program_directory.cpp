#include "platform/program_directory.h"

#include <optional>

namespace sorvane::platform {
namespace {

std::optional<std::string>& overrideDirectory() {
    static std::optional<std::string> directory;
    return directory;
}

bool endsWithSeparator(const std::string& path) {
    return !path.empty() && (path.back() == pathSeparator() || path.back() == '/');
}

} // namespace

std::string programDirectory() {
    if (overrideDirectory()) {
        return *overrideDirectory();
    }
    static const std::string directory = executableDirectory();
    return directory;
}

void setProgramDirectoryForTesting(std::string directory) {
    overrideDirectory() = std::move(directory);
}

std::string programFile(std::string_view name) {
    std::string path = programDirectory();
    if (!endsWithSeparator(path)) {
        path += pathSeparator();
    }
    path += name;
    return path;
}

} // namespace sorvane::platform
