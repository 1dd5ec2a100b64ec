// Starting programs without waiting for them.
#pragma once

#include <optional>
#include <string>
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

// The command that runs a listing script: the project's own interpreter
// beside the program, `sorvane-cmd` on POSIX and `sorvane-cmd.exe` on Windows.
std::vector<std::string> scriptRunnerCommand(const std::string& programDirectory,
                                             const std::string& scriptPath);

// Name of the interpreter executable that sits beside the program.
const char* interpreterFileName();

} // namespace sorvane::platform
