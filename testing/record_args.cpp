// A small program of the tests' own: writes how it was started into
// "<its own path>.args" (one argument a line in UTF-8, then on POSIX its
// session id, on Windows how it was asked to show its window), renaming the
// file into place so readers never see half of it.
#include <cstdio>
#include <string>
#include <vector>
#ifdef _WIN32
#include "platform/windows_text.h"

#include <shellapi.h>
#else
#include <unistd.h>
#endif

namespace {

std::vector<std::string> arguments(int argc, char** argv) {
#ifdef _WIN32
    // argv holds the ANSI code page; the wide command line holds every name.
    (void)argc;
    (void)argv;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 0; i < count; ++i) {
        args.push_back(sorvane::platform::win::narrow(wide[i]));
    }
    LocalFree(wide);
    return args;
#else
    return std::vector<std::string>(argv, argv + argc);
#endif
}

std::string startState() {
#ifdef _WIN32
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    long show = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : -1;
    return "show=" + std::to_string(show);
#else
    return "sid=" + std::to_string(static_cast<long>(getsid(0)));
#endif
}

FILE* openForWriting(const std::string& path) {
#ifdef _WIN32
    return _wfopen(sorvane::platform::win::widen(path).c_str(), L"wb");
#else
    return std::fopen(path.c_str(), "wb");
#endif
}

bool renameFile(const std::string& from, const std::string& to) {
#ifdef _WIN32
    return MoveFileExW(sorvane::platform::win::widen(from).c_str(),
                       sorvane::platform::win::widen(to).c_str(), MOVEFILE_REPLACE_EXISTING);
#else
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args = arguments(argc, argv);
    if (args.empty()) {
        return 1;
    }
    std::string out = args.front() + ".args";
    std::string temporary = out + ".tmp";
    // Binary: the lines end in a line feed on every system.
    FILE* file = openForWriting(temporary);
    if (!file) {
        return 1;
    }
    for (const auto& arg : args) {
        std::fprintf(file, "%s\n", arg.c_str());
    }
    std::fprintf(file, "%s\n", startState().c_str());
    std::fclose(file);
    return renameFile(temporary, out) ? 0 : 1;
}
