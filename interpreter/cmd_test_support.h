// Helpers of the sorvane-cmd tests: temporary folders and runs of the real
// executable with a script, its standard output and error kept in files.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sorvane::cmd::testing {

// A fresh folder under TMPDIR (or /tmp), removed with its contents at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
    bool timedOut = false; // killed at the deadline
};

// Writes script into the folder as "script.bat" and runs sorvane-cmd on it
// with TZ=UTC, LC_ALL=C.UTF-8 and no display. Extra variables are set (an
// empty value removes the variable).
RunResult runScript(const TempFolder& folder, const std::string& script,
                    const std::map<std::string, std::string>& environment = {});

// As above, but the run is killed when it has not ended within the deadline in
// seconds (timedOut is then set): for cases where a fault would hang.
RunResult runScriptWithin(const TempFolder& folder, const std::string& script, double seconds,
                          const std::map<std::string, std::string>& environment = {});

// Path of the sorvane-cmd executable under test.
std::string interpreterPath();

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);

// Waits, up to the deadline in seconds, until the file exists; used only
// where another process must first finish.
bool waitForFile(const std::string& path, double seconds);

// Runs a command (no shell) and returns its exit code and output.
RunResult runCommand(const std::vector<std::string>& argv);

// The command words that run a program as an ordinary user: none for an
// ordinary user, setpriv to "nobody" for root (who may read every folder);
// std::nullopt when root has no setpriv.
std::optional<std::vector<std::string>> ordinaryUserPrefix();
// The same with a deadline in seconds, as runScriptWithin.
RunResult runCommandWithin(const std::vector<std::string>& argv, double seconds);

} // namespace sorvane::cmd::testing
