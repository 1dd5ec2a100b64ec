#include "platform/process.h"
#include "platform/windows_text.h"

namespace sorvane::platform {
namespace {

// Quotes one argument the way the C runtime splits a command line.
std::wstring quoteArgument(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) {
        return arg;
    }
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') {
            out.append(backslashes * 2 + 1, L'\\');
        } else {
            out.append(backslashes, L'\\');
        }
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    out += L'"';
    return out;
}

} // namespace

std::optional<std::string> startDetached(const std::vector<std::string>& argv) {
    if (argv.empty() || argv.front().empty()) {
        return std::string("no program named");
    }
    std::wstring commandLine;
    for (const auto& arg : argv) {
        if (!commandLine.empty()) {
            commandLine += L' ';
        }
        commandLine += quoteArgument(win::widen(arg));
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWMINNOACTIVE; // minimised, the focus stays here
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE,
                        CREATE_NEW_CONSOLE | CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup,
                        &process)) {
        return win::lastErrorText();
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return std::nullopt;
}

std::vector<std::string> scriptRunnerCommand(const std::string& /*programDirectory*/,
                                             const std::string& scriptPath) {
    // The system's command interpreter runs the script.
    char comspec[MAX_PATH] = "cmd.exe";
    GetEnvironmentVariableA("ComSpec", comspec, sizeof comspec);
    return {comspec, "/c", scriptPath};
}

const char* interpreterFileName() {
    return "cmd.exe";
}

} // namespace sorvane::platform
