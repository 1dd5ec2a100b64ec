// The sorvane-cmd test helpers on Windows: runs through CreateProcessW, their
// output in files of the run's folder.
#include "platform/process.h"
#include "platform/windows_handle.h"
#include "platform/windows_text.h"
#include "testing/cmd_test_support.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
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

// The TRUE in the security attributes makes the handle inheritable. Without it the child started
// in runWith could not use the handle as a standard stream, though its number would still be
// passed on.
platform::UniqueHandle inheritable(const std::wstring& path, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES security{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return platform::UniqueHandle{CreateFileW(path.c_str(), access,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE, &security,
                                              disposition, FILE_ATTRIBUTE_NORMAL, nullptr)};
}

// The environment block of this process with the changes (an empty value
// removes the variable).
std::wstring environmentWith(const std::map<std::string, std::string>& changes) {
    std::map<std::wstring, std::wstring> vars;
    const std::unique_ptr<wchar_t, decltype(&FreeEnvironmentStringsW)> block{
        GetEnvironmentStringsW(), &FreeEnvironmentStringsW};
    // The block is a run of NUL-terminated strings closed by an empty one, so stepping by the
    // length plus one lands on the next entry, and a leading NUL ends the loop.
    for (const wchar_t* entry = block.get(); *entry; entry += wcslen(entry) + 1) {
        std::wstring text = entry;
        // The search skips the first character because Windows keeps per-drive folders in entries
        // that begin with an equals sign: "=C:=C:\dir" gives the name "=C:" and the value
        // "C:\dir".
        std::size_t eq = text.find(L'=', 1);
        if (eq != std::wstring::npos) {
            vars[text.substr(0, eq)] = text.substr(eq + 1);
        }
    }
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
    // CreateProcessW finds the end of the block by a second NUL, so A=1 and B=2 become
    // "A=1\0B=2\0\0".
    result += L'\0';
    return result;
}

// The run behind all the helpers here. A deadline of 0 or less waits without limit. When the
// program cannot start, exitCode keeps its -1, the reason goes into err and the output files are
// not read.
RunResult runWith(const std::vector<std::string>& argv,
                  const std::map<std::string, std::string>& environment, const std::string& outPath,
                  const std::string& errPath, double seconds) {
    RunResult result;
    std::wstring commandLine = platform::commandLineOf(argv);
    PROCESS_INFORMATION process{};
    BOOL started = FALSE;
    {
        // The child holds its own copies of the three; ours go once it runs.
        const platform::UniqueHandle in = inheritable(L"NUL", GENERIC_READ, OPEN_EXISTING);
        const platform::UniqueHandle out =
            inheritable(widen(outPath), GENERIC_WRITE, CREATE_ALWAYS);
        const platform::UniqueHandle err =
            inheritable(widen(errPath), GENERIC_WRITE, CREATE_ALWAYS);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        // Input comes from NUL, so a script that asks for input meets the end of file at once and
        // does not wait for a key.
        startup.hStdInput = in.get();
        startup.hStdOutput = out.get();
        startup.hStdError = err.get();
        std::wstring env = environmentWith(environment);
        // The wide call may write into the command line, hence the mutable buffer. With no
        // application name given, the program is the first word of that line. The Unicode flag is
        // needed because env holds wide characters.
        started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                                 CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, env.data(), nullptr,
                                 &startup, &process);
    }
    if (!started) {
        result.err = "cannot start " + argv.front() + ": " + platform::win::lastErrorText();
        return result;
    }
    const platform::UniqueHandle thread{process.hThread};
    const platform::UniqueHandle child{process.hProcess};
    // The wait takes milliseconds: 2.5 seconds become 2500.
    DWORD wait = seconds > 0 ? static_cast<DWORD>(seconds * 1000) : INFINITE;
    if (WaitForSingleObject(child.get(), wait) == WAIT_TIMEOUT) {
        TerminateProcess(child.get(), 137);
        // TerminateProcess returns before the process is gone. This second wait lets it end first,
        // so that the exit code is final and its handles on the output files are closed before
        // they are read.
        WaitForSingleObject(child.get(), INFINITE);
        result.timedOut = true;
    }
    DWORD code = 0;
    GetExitCodeProcess(child.get(), &code);
    // Windows codes are unsigned, so those with the top bit set turn negative here: 0xC0000005
    // becomes -1073741819.
    result.exitCode = static_cast<int>(code);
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
    // The caller's variables come after the default, so a test can name another TZ, or pass it
    // empty and have environmentWith remove it.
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
    // The folder lasts until the return, by which time runWith has read both files into the
    // result.
    test::TempDir scratch;
    const std::string base = narrow(scratch.path().wstring());
    return runWith(argv, {}, base + "\\out.txt", base + "\\err.txt", seconds);
}

std::optional<std::vector<std::string>> ordinaryUserPrefix() {
    // An empty prefix, not std::nullopt: the command can be run just as it stands.
    return std::vector<std::string>{};
}

std::string readUtf8(const std::string& path) {
    return test::readFile(std::filesystem::path(platform::win::widen(path)));
}

void writeUtf8(const std::string& path, const std::string& bytes) {
    test::writeFile(std::filesystem::path(platform::win::widen(path)), bytes);
}

} // namespace sorvane::cmd::testing
