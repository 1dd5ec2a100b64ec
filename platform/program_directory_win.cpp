#include "platform/program_directory.h"
#include "platform/windows_text.h"

#include <optional>

namespace sorvane::platform {
namespace {

std::optional<std::string>& overrideDirectory() {
    static std::optional<std::string> directory;
    return directory;
}

std::string executableDirectory() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return currentDirectory();
        }
        if (length < buffer.size()) {
            buffer.resize(length);
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    auto slash = buffer.find_last_of(L"\\/");
    if (slash == std::wstring::npos) {
        return currentDirectory();
    }
    // A drive root keeps its backslash ("C:\"), as the system reports it.
    if (slash == 2 && buffer[1] == L':') {
        return win::narrow(buffer.substr(0, 3));
    }
    return win::narrow(buffer.substr(0, slash));
}

} // namespace

char pathSeparator() { return '\\'; }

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
    if (path.empty() || (path.back() != '\\' && path.back() != '/')) {
        path += '\\';
    }
    path += name;
    return path;
}

std::string currentDirectory() {
    DWORD length = GetCurrentDirectoryW(0, nullptr);
    std::wstring buffer(length, L'\0');
    length = GetCurrentDirectoryW(length, buffer.data());
    buffer.resize(length);
    return win::narrow(buffer);
}

} // namespace sorvane::platform
