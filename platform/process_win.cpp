/*
 * Starts programs on Windows through CreateProcessW, which takes one command line instead of a
 * list. startWith does this for the detached, shown and waited-for starts: it joins argv with
 * commandLineOf, picks the window state and either hands the process handle to the caller or lets
 * it close. runAndWait needs that handle to wait and to read the exit code, while
 * writeAndStartScript first replaces the script file and then starts the interpreter on its path.
 */
#include "platform/process.h"
#include "platform/text_file.h"
#include "platform/windows_handle.h"
#include "platform/windows_text.h"

namespace sorvane::platform {
namespace {

// Quotes one argument the way the C runtime splits a command line.
std::wstring quoteArgument(const std::wstring& arg) {
    // An empty argument needs quotes as well, or it would vanish from the command line.
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) {
        return arg;
    }
    std::wstring out = L"\"";
    // The C runtime reads backslashes literally unless a quote follows, so they are counted until
    // the next character decides. One backslash before a quote becomes 1 * 2 + 1 = 3, which reads
    // back as a backslash and a plain quote; before another character it stays one.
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

std::wstring commandLineOf(const std::vector<std::string>& argv) {
    std::wstring commandLine;
    for (const auto& arg : argv) {
        if (!commandLine.empty()) {
            commandLine += L' ';
        }
        commandLine += quoteArgument(win::widen(arg));
    }
    return commandLine;
}

bool isExecutableFile(const std::string& path) {
    DWORD attributes = GetFileAttributesW(win::widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<std::string> findProgram(const std::string& name) {
    if (name.empty()) {
        return std::nullopt;
    }
    // A colon counts too, since C:tool already names a drive.
    if (name.find_first_of("\\/:") != std::string::npos) {
        return isExecutableFile(name) ? std::optional<std::string>(name) : std::nullopt;
    }
    wchar_t found[MAX_PATH];
    if (SearchPathW(nullptr, win::widen(name).c_str(), L".exe", MAX_PATH, found, nullptr) == 0) {
        return std::nullopt;
    }
    return win::narrow(found);
}

namespace {

// Starts argv, minimised without the focus or shown as it chooses; *process
// gets its handle when wanted, otherwise the handle is closed.
std::optional<std::string> startWith(const std::vector<std::string>& argv, UniqueHandle* process,
                                     bool minimised = true) {
    if (argv.empty() || argv.front().empty()) {
        return std::string("no program named");
    }
    // CreateProcessW may write into the buffer it is given, so this has to be a string of our own
    // and not a constant.
    std::wstring commandLine = commandLineOf(argv);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (minimised) {
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_SHOWMINNOACTIVE; // minimised, the focus stays here
    }
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE,
                        CREATE_NEW_CONSOLE | CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup,
                        &started)) {
        return win::lastErrorText();
    }
    // Closing a handle does not end the process, and both handles are ours to close.
    const UniqueHandle thread{started.hThread};
    UniqueHandle handle{started.hProcess};
    if (process) {
        *process = std::move(handle);
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> startDetached(const std::vector<std::string>& argv) {
    return startWith(argv, nullptr);
}

std::optional<std::string> startProgram(const std::vector<std::string>& argv) {
    return startWith(argv, nullptr, false);
}

std::optional<std::string> runAndWait(const std::vector<std::string>& argv) {
    UniqueHandle process;
    if (auto error = startWith(argv, &process)) {
        return error;
    }
    // Without the wait the exit code could still be 259, the value reported for a running process.
    WaitForSingleObject(process.get(), INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.get(), &status);
    if (status != 0) {
        return "ended with status " + std::to_string(status);
    }
    return std::nullopt;
}

const char* interpreterFileName() {
    return "sorvane-cmd.exe";
}

std::optional<ScriptFailure> writeAndStartScript(const std::string& programDirectory,
                                                 const std::string& scriptPath,
                                                 const std::string& text) {
    if (auto error = replaceTextFileAtomically(scriptPath, text)) {
        return ScriptFailure{false, scriptPath, *error};
    }
    auto command = scriptRunnerCommand(programDirectory, scriptPath);
    if (auto error = startDetached(command)) {
        return ScriptFailure{true, command.front(), *error};
    }
    return std::nullopt;
}

} // namespace sorvane::platform
