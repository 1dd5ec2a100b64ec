// The sorvane-cmd test helpers on Windows: folders below SORVANE_TEST_TMPDIR
// (under Wine a Z: path, so the fixture lies on the Linux file system) or the
// user's temporary folder, and runs through CreateProcessW.
#include "interpreter/cmd_test_support.h"
#include "platform/windows_text.h"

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

// Widened first because a path built from a narrow string would be read in the system's code page,
// not as UTF-8.
std::filesystem::path fsPath(const std::string& utf8) {
    return std::filesystem::path(widen(utf8));
}

// Needed because paths with the "\\?\" prefix, which the folder removal uses, do not accept
// forward slashes as separators.
std::string backslashes(std::string path) {
    for (char& c : path) {
        if (c == '/') {
            c = '\\';
        }
    }
    return path;
}

std::string temporaryBase() {
    wchar_t buffer[MAX_PATH + 1] = L"";
    DWORD length = GetEnvironmentVariableW(L"SORVANE_TEST_TMPDIR", buffer, MAX_PATH + 1);
    // The length is 0 when the variable is missing or empty, and the size needed when the value
    // does not fit; in both cases the user's temporary folder is used instead.
    if (length > 0 && length <= MAX_PATH) {
        return backslashes(narrow(buffer));
    }
    length = GetTempPathW(MAX_PATH + 1, buffer);
    std::string base = narrow(std::wstring(buffer, length));
    // GetTempPathW ends its path with a backslash and TempFolder adds its own, so "C:\Temp\" is
    // cut to "C:\Temp".
    while (!base.empty() && base.back() == '\\') {
        base.pop_back();
    }
    return base;
}

// Quotes one argument the way the C runtime splits a command line.
std::wstring quoted(const std::wstring& arg) {
    // An empty argument must be quoted too, or it would vanish from the command line.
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
        // Backslashes are special only before a quote: n of them become 2n, plus one to escape the
        // quote. So a\"b is written with three backslashes before the quote, while in a\b the
        // single one stays.
        out.append(c == L'"' ? backslashCount * 2 + 1 : backslashCount, L'\\');
        backslashCount = 0;
        out += c;
    }
    out.append(backslashCount * 2, L'\\');
    out += L'"';
    return out;
}

HANDLE inheritable(const std::wstring& path, DWORD access, DWORD disposition) {
    // TRUE marks the handle as inheritable; without it the child could not use it as a standard
    // stream.
    SECURITY_ATTRIBUTES security{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &security,
                       disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The environment block of this process with the changes (an empty value
// removes the variable).
std::wstring environmentWith(const std::map<std::string, std::string>& changes) {
    std::map<std::wstring, std::wstring> vars;
    wchar_t* block = GetEnvironmentStringsW();
    // The block is a row of null-terminated strings closed by an empty one, so the loop steps over
    // each string and its null.
    for (const wchar_t* entry = block; *entry; entry += wcslen(entry) + 1) {
        std::wstring text = entry;
        // The search starts at 1 because Windows keeps entries such as "=C:=C:\dir", whose names
        // themselves begin with "=".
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
    // The extra null after the last entry ends the block.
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
    // Input comes from NUL, so a program that reads it gets end of file at once instead of waiting
    // for a key.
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
    // CreateProcessW may write into the command line, hence the modifiable buffer. TRUE lets the
    // child inherit the three handles, and the Unicode flag is required because the environment
    // block holds wide characters.
    BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                                  CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, env.data(),
                                  nullptr, &startup, &process);
    // The child has its own copies by now, so these are closed whether or not the start succeeded.
    CloseHandle(in);
    CloseHandle(out);
    CloseHandle(err);
    // exitCode keeps its initial -1, and err carries the reason in place of program output.
    if (!started) {
        result.err = "cannot start " + argv.front() + ": " + platform::win::lastErrorText();
        return result;
    }
    // Zero seconds means no deadline; 1.5 becomes 1500 milliseconds.
    DWORD wait = seconds > 0 ? static_cast<DWORD>(seconds * 1000) : INFINITE;
    if (WaitForSingleObject(process.hProcess, wait) == WAIT_TIMEOUT) {
        TerminateProcess(process.hProcess, 137);
        // TerminateProcess returns before the process is gone, so this waits for the real end
        // before the exit code and the output files are read.
        WaitForSingleObject(process.hProcess, INFINITE);
        result.timedOut = true;
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    result.exitCode = static_cast<int>(code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    result.out = readFile(outPath);
    result.err = readFile(errPath);
    return result;
}

// Removes a folder with everything in it, however deep (path in the "\\?\"
// form); read-only and hidden entries are made plain first. True when it is
// gone.
bool removeTree(const std::wstring& path) {
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = found.cFileName;
            // These entries stand for the folder itself and its parent, not for contents to
            // delete.
            if (name == L"." || name == L"..") {
                continue;
            }
            std::wstring entry = path + L"\\" + name;
            SetFileAttributesW(entry.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                // The result can be ignored: whatever is left inside makes the removal of the
                // outer folder fail, and the outermost call reports that.
                removeTree(entry);
            } else {
                DeleteFileW(entry.c_str());
            }
        } while (FindNextFileW(find, &found));
        // Closed before the folder is removed, since an open search handle can hold the folder in
        // place.
        FindClose(find);
    }
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    // A folder that was already missing counts as removed, so a repeated call also returns true.
    return RemoveDirectoryW(path.c_str()) ||
           GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES;
}

} // namespace

TempFolder::TempFolder() {
    std::string base = temporaryBase();
    std::random_device seed;
    // CreateDirectoryW fails on a name already taken, so the folder that is kept was made by this
    // object; a clash just draws another number.
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[32];
        // The fixed part has 18 characters and the number 8, so with the closing null 27 of the 32
        // are used.
        std::snprintf(name, sizeof name, "\\sorvane-cmd-test-%08x", static_cast<unsigned>(seed()));
        std::string path = base + name;
        if (CreateDirectoryW(widen(path).c_str(), nullptr)) {
            path_ = path;
            return;
        }
    }
    throw std::runtime_error("cannot create a folder below " + base);
}

TempFolder::~TempFolder() {
    // A file stays in use for a moment after the program that had it open
    // has ended (its console host lets go of the handles last): the removal
    // is tried again until it is done, up to a deadline.
    const std::wstring folder = L"\\\\?\\" + widen(path_);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // When the deadline passes, the folder is left behind without an error, since a destructor
    // should not throw.
    while (!removeTree(folder) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::string interpreterPath() {
    return backslashes(std::string(SORVANE_BIN_DIR) + "/sorvane-cmd.exe");
}

// Binary mode keeps CR LF as written, so tests can compare exact bytes. A file that cannot be
// opened gives an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(fsPath(path), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text) {
    // In text mode each "\n" would gain another "\r", turning a script's "\r\n" into "\r\r\n".
    std::ofstream out(fsPath(path), std::ios::binary | std::ios::trunc);
    out << text;
}

bool waitForFile(const std::string& path, double seconds) {
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    // With an error code the lookup does not throw; a failed one counts as the file not being
    // there yet.
    std::error_code ignored;
    while (std::chrono::steady_clock::now() < deadline) {
        if (std::filesystem::exists(fsPath(path), ignored)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // One last look, for a file that appeared during the final sleep or for a deadline of zero.
    return std::filesystem::exists(fsPath(path), ignored);
}

RunResult runScript(const TempFolder& folder, const std::string& script,
                    const std::map<std::string, std::string>& environment) {
    return runScriptWithin(folder, script, 0, environment);
}

RunResult runScriptWithin(const TempFolder& folder, const std::string& script, double seconds,
                          const std::map<std::string, std::string>& environment) {
    std::string scriptPath = folder.path() + "\\script.bat";
    writeFile(scriptPath, script);
    // The C runtime's local time is UTC for every run, whatever the machine's.
    std::map<std::string, std::string> vars = {{"TZ", "UTC0"}};
    // Applied after the default, so a caller can replace TZ, or remove it with an empty value.
    for (const auto& [name, value] : environment) {
        vars[name] = value;
    }
    // The output files lie beside the script and are overwritten by the next run in the same
    // folder.
    return runWith({interpreterPath(), scriptPath}, vars, folder.path() + "\\stdout.txt",
                   folder.path() + "\\stderr.txt", seconds);
}

RunResult runCommand(const std::vector<std::string>& argv) {
    return runCommandWithin(argv, 0);
}

RunResult runCommandWithin(const std::vector<std::string>& argv, double seconds) {
    TempFolder scratch;
    // runWith has read both files into the result before scratch is destroyed and its folder
    // removed.
    return runWith(argv, {}, scratch.path() + "\\out.txt", scratch.path() + "\\err.txt", seconds);
}

std::optional<std::vector<std::string>> ordinaryUserPrefix() {
    // An empty prefix leaves a command as it is; std::nullopt is never returned here.
    return std::vector<std::string>{};
}

} // namespace sorvane::cmd::testing
