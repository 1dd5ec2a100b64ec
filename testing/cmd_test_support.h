// Helpers of the sorvane-cmd tests: runs of the real executable with a
// script, its standard output and error kept in files. Temporary folders and
// files come from the shared test helpers.
#pragma once

#include "testing/test_support.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sorvane::cmd::testing {

using test::readFile;
using test::writeFile;

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
    bool timedOut = false; // killed at the deadline
};

// Writes script into the folder as "script.bat" and runs sorvane-cmd on it
// with TZ=UTC, LC_ALL=C.UTF-8 and no display. Extra variables are set (an
// empty value removes the variable).
RunResult runScript(const test::TempDir& folder, const std::string& script,
                    const std::map<std::string, std::string>& environment = {});

// As above, but the run is killed when it has not ended within the deadline in
// seconds (timedOut is then set): for cases where a fault would hang.
RunResult runScriptWithin(const test::TempDir& folder, const std::string& script, double seconds,
                          const std::map<std::string, std::string>& environment = {});

// Path of the sorvane-cmd executable under test.
std::string interpreterPath();

// Runs a command (no shell) and returns its exit code and output.
RunResult runCommand(const std::vector<std::string>& argv);

// The command words that run a program as an ordinary user: none for an
// ordinary user, setpriv to "nobody" for root (who may read every folder);
// std::nullopt when root has no setpriv.
std::optional<std::vector<std::string>> ordinaryUserPrefix();
// The same with a deadline in seconds, as runScriptWithin.
RunResult runCommandWithin(const std::vector<std::string>& argv, double seconds);

#ifdef _WIN32
// Whole files named by UTF-8 texts.
std::string readUtf8(const std::string& path);
void writeUtf8(const std::string& path, const std::string& bytes);
#endif

} // namespace sorvane::cmd::testing
