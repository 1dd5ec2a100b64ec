#include "platform/path.h"
#include "platform/program_directory.h"
#include "platform/windows_text.h"

#include <shellapi.h>

namespace sorvane::platform {

std::string executableDirectory() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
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

char pathSeparator() {
    return '\\';
}

std::vector<std::string> programArguments(int /*argc*/, char** /*argv*/) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 0; wide && i < count; ++i) {
        arguments.push_back(win::narrow(wide[i]));
    }
    LocalFree(wide);
    return arguments;
}

} // namespace sorvane::platform
