// The sorvane-cmd test helpers on Windows: runs through CreateProcessW, their
// output in files of the run's folder.
#include "platform/windows_text.h"
#include "testing/cmd_test_support.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace sorvane::cmd::testing {
namespace {

using platform::win::narrow;
using platform::win::widen;

std::string backslashes(std::string path) {
    for (char& c : path) {
        if (c == '/') {
            c = '\\';
        }
    }
    return path;
}

// Quotes one argument the way the C runtime splits a command line.
std::wstring quoted(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) {
        return arg;
    }
    std::wstring out = L"\"";
    std::size_t backslashCount = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashCount;
            continue;
        }
        out.append(c == L'"' ? backslashCount * 2 + 1 : backslashCount, L'\\');
        backslashCount = 0;
        out += c;
    }
    out.append(backslashCount * 2, L'\\');
    out += L'"';
    return out;
}

HANDLE inheritable(const std::wstring& path, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES security{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &security,
                       disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The environment block of this process with the changes (an empty value
// removes the variable).
std::wstring environmentWith(const std::map<std::string, std::string>& changes) {
    std::map<std::wstring, std::wstring> vars;
    wchar_t* block = GetEnvironmentStringsW();
    for (const wchar_t* entry = block; *entry; entry += wcslen(entry) + 1) {
        std::wstring text = entry;
        std::size_t eq = text.find(L'=', 1);
        if (eq != std::wstring::npos) {
            vars[text.substr(0, eq)] = text.substr(eq + 1);
        }
    }
    FreeEnvironmentStringsW(block);
    for (const auto& [name, value] : changes) {
        if (value.empty()) {
            vars.erase(widen(name));
        } else {
            vars[widen(name)] = widen(value);
        }
    }
    std::wstring result;
    for (const auto& [name, value] : vars) {
        result += name + L"=" + value;
        result += L'\0';
    }
    result += L'\0';
    return result;
}

RunResult runWith(const std::vector<std::string>& argv,
                  const std::map<std::string, std::string>& environment, const std::string& outPath,
                  const std::string& errPath, double seconds) {
    RunResult result;
    std::wstring commandLine;
    for (const auto& arg : argv) {
        commandLine += (commandLine.empty() ? L"" : L" ") + quoted(widen(arg));
    }
    HANDLE in = inheritable(L"NUL", GENERIC_READ, OPEN_EXISTING);
    HANDLE out = inheritable(widen(outPath), GENERIC_WRITE, CREATE_ALWAYS);
    HANDLE err = inheritable(widen(errPath), GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    std::wstring env = environmentWith(environment);
    BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                                  CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, env.data(),
                                  nullptr, &startup, &process);
    CloseHandle(in);
    CloseHandle(out);
    CloseHandle(err);
    if (!started) {
        result.err = "cannot start " + argv.front() + ": " + platform::win::lastErrorText();
        return result;
    }
    DWORD wait = seconds > 0 ? static_cast<DWORD>(seconds * 1000) : INFINITE;
    if (WaitForSingleObject(process.hProcess, wait) == WAIT_TIMEOUT) {
        TerminateProcess(process.hProcess, 137);
        WaitForSingleObject(process.hProcess, INFINITE);
        result.timedOut = true;
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    result.exitCode = static_cast<int>(code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    result.out = readFile(std::filesystem::path(widen(outPath)));
    result.err = readFile(std::filesystem::path(widen(errPath)));
    return result;
}

} // namespace

std::string interpreterPath() {
    return backslashes(std::string(SORVANE_BIN_DIR) + "/sorvane-cmd.exe");
}

RunResult runScript(const test::TempDir& folder, const std::string& script,
                    const std::map<std::string, std::string>& environment) {
    return runScriptWithin(folder, script, 0, environment);
}

RunResult runScriptWithin(const test::TempDir& folder, const std::string& script, double seconds,
                          const std::map<std::string, std::string>& environment) {
    const std::string base = narrow(folder.path().wstring());
    std::string scriptPath = base + "\\script.bat";
    writeFile(folder / "script.bat", script);
    // The C runtime's local time is UTC for every run, whatever the machine's.
    std::map<std::string, std::string> vars = {{"TZ", "UTC0"}};
    for (const auto& [name, value] : environment) {
        vars[name] = value;
    }
    return runWith({interpreterPath(), scriptPath}, vars, base + "\\stdout.txt",
                   base + "\\stderr.txt", seconds);
}

RunResult runCommand(const std::vector<std::string>& argv) {
    return runCommandWithin(argv, 0);
}

RunResult runCommandWithin(const std::vector<std::string>& argv, double seconds) {
    test::TempDir scratch;
    const std::string base = narrow(scratch.path().wstring());
    return runWith(argv, {}, base + "\\out.txt", base + "\\err.txt", seconds);
}

std::optional<std::vector<std::string>> ordinaryUserPrefix() {
    return std::vector<std::string>{};
}

} // namespace sorvane::cmd::testing
