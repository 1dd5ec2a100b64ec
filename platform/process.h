// Starting programs, detached or waited for.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sorvane::platform {

// Whether the path names a file that may be run.
bool isExecutableFile(const std::string& path);

// The program a name runs: the name itself when it holds a path separator
// and names a file that may be run, otherwise the first such file of that
// name on PATH; std::nullopt when there is none.
std::optional<std::string> findProgram(const std::string& name);

// Starts argv[0] with the arguments argv[1..] as a detached process: in a
// session of its own on POSIX, minimised and without taking the focus on
// Windows. Does not wait for it and forgets its process identifier.
// argv[0] is taken as a path when it holds a separator, otherwise it is looked
// up on PATH. Returns the system's reason when the program could not be
// started, std::nullopt on success.
std::optional<std::string> startDetached(const std::vector<std::string>& argv);

// Starts argv detached as startDetached does, but on Windows shown as the
// program itself chooses, as a command interpreter's `start` does: for the
// viewer a listing starts, which is there to be read.
std::optional<std::string> startProgram(const std::vector<std::string>& argv);

// Starts argv as startDetached does, waits for it to end and returns why it
// failed: the reason it could not be started, or the status it ended with
// ("ended with status 3") when that was not 0.
std::optional<std::string> runAndWait(const std::vector<std::string>& argv);

// The command that runs a listing script: the project's own interpreter
// beside the program, `sorvane-cmd` on POSIX and `sorvane-cmd.exe` on Windows.
std::vector<std::string> scriptRunnerCommand(const std::string& programDirectory,
                                             const std::string& scriptPath);

// Name of the interpreter executable that sits beside the program.
const char* interpreterFileName();

// Why a script could not be run: it could not be written (subject is the
// script file) or its interpreter could not be started (subject is the
// interpreter).
struct ScriptFailure {
    bool written = false;
    std::string subject;
    std::string reason;
};

// Writes the script whole under its name (replacing the file a link leads to,
// refusing anything that is not a regular file) and starts the script runner
// detached on exactly the text written: a later rewrite of the script, by
// this program or another one, cannot change what this run executes.
std::optional<ScriptFailure> writeAndStartScript(const std::string& programDirectory,
                                                 const std::string& scriptPath,
                                                 const std::string& text);

#ifdef _WIN32
// The command line that CreateProcessW is given for argv: each argument
// quoted the way the C runtime splits a command line again.
std::wstring commandLineOf(const std::vector<std::string>& argv);
#else
// The POSIX process start that everything above is built on; the tests and
// the benchmark use it directly.
struct ProcessOptions {
    bool newSession = false;
    // Files opened for the standard streams: input is read, output and
    // errorOutput are created or emptied. An empty output name inherits ours.
    std::string input = "/dev/null";
    std::string output;
    std::string errorOutput;
    // The whole environment of the program, NAME=value; ours when not given.
    std::optional<std::vector<std::string>> environment;
    // Our descriptors handed to the program under the given numbers.
    std::vector<std::pair<int, int>> descriptors;
};

struct StartedProcess {
    int id = -1;                      // the process identifier, when started
    std::optional<std::string> error; // why it could not be started
};

// Starts argv; argv[0] is looked up on PATH unless it holds a '/'. The
// failure of exec itself comes back as the error.
StartedProcess startProcess(const std::vector<std::string>& argv, const ProcessOptions& options);

// Waits for a started process to end: its exit code, or 128 plus the number
// of the signal that ended it.
int waitForProcess(int id);

// As waitForProcess, but gives up at the deadline: std::nullopt while the
// process still runs.
std::optional<int> waitForProcessWithin(int id, std::chrono::milliseconds deadline);
#endif

} // namespace sorvane::platform
