/*
 * Runs programs for the tests and returns their exit code and both output texts, which pass
 * through files. Scripts are written to the caller's folder and run by the interpreter in an
 * adjusted environment; other commands run in the environment of the test itself. Both ways end in
 * runWith, where a time of 0 means waiting without a limit.
 */
#include "testing/cmd_test_support.h"

#include "platform/process.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace sorvane::cmd::testing {

std::string interpreterPath() {
    return std::string(SORVANE_BIN_DIR) + "/sorvane-cmd";
}

namespace {

// Runs argv; with a deadline (seconds > 0) the child is killed when it has not
// ended by then.
RunResult runWith(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                  const std::string& outPath, const std::string& errPath, double seconds = 0) {
    RunResult result;
    platform::ProcessOptions options;
    options.output = outPath;
    options.errorOutput = errPath;
    options.environment = env;
    platform::StartedProcess started = platform::startProcess(argv, options);
    if (started.error) {
        // The code shells use for a command not found; the reason goes into the error text, so a
        // failing test shows it.
        result.exitCode = 127;
        result.err = "cannot start " + argv.front() + ": " + *started.error;
        return result;
    }
    if (seconds > 0) {
        // Passed on in whole milliseconds: 0.5 seconds become 500.
        auto status = platform::waitForProcessWithin(
            started.id, std::chrono::milliseconds(static_cast<long>(seconds * 1000)));
        if (!status) {
            ::kill(started.id, SIGKILL);
            result.timedOut = true;
            // A killed child must still be waited for, or it would remain as a zombie; this also
            // gives status the value read below.
            status = platform::waitForProcess(started.id);
        }
        result.exitCode = *status;
    } else {
        result.exitCode = platform::waitForProcess(started.id);
    }
    // Read only after the child has ended, when it can write no more.
    result.out = readFile(outPath);
    result.err = readFile(errPath);
    return result;
}

std::vector<std::string> currentEnvironment() {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        env.emplace_back(*e);
    }
    return env;
}

} // namespace

RunResult runScript(const test::TempDir& folder, const std::string& script,
                    const std::map<std::string, std::string>& environment) {
    return runScriptWithin(folder, script, 0, environment);
}

RunResult runScriptWithin(const test::TempDir& folder, const std::string& script, double seconds,
                          const std::map<std::string, std::string>& environment) {
    std::string scriptPath = folder / "script.bat";
    writeFile(scriptPath, script);
    // Keyed by name, so that a variable can be replaced or removed without leaving a second entry.
    std::map<std::string, std::string> vars;
    for (const std::string& entry : currentEnvironment()) {
        auto eq = entry.find('=');
        if (eq != std::string::npos) {
            // Split at the first equals sign, so "A=b=c" keeps "b=c" as its value.
            vars[entry.substr(0, eq)] = entry.substr(eq + 1);
        }
    }
    // Display and language of the test machine are taken out and time zone and locale fixed, so
    // results do not depend on them. The caller's variables come afterwards and can override this.
    vars.erase("DISPLAY");
    vars.erase("WAYLAND_DISPLAY");
    vars.erase("LANG");
    vars.erase("LANGUAGE");
    vars["TZ"] = "UTC";
    vars["LC_ALL"] = "C.UTF-8";
    for (const auto& [name, value] : environment) {
        if (value.empty()) {
            // An empty value means removal, so a test cannot pass on a variable that is set but
            // empty.
            vars.erase(name);
        } else {
            vars[name] = value;
        }
    }
    std::vector<std::string> env;
    for (const auto& [name, value] : vars) {
        env.push_back(name + "=" + value);
    }
    return runWith({interpreterPath(), scriptPath}, env, folder / "stdout.txt",
                   folder / "stderr.txt", seconds);
}

RunResult runCommand(const std::vector<std::string>& argv) {
    return runCommandWithin(argv, 0);
}

RunResult runCommandWithin(const std::vector<std::string>& argv, double seconds) {
    // An array, since mkostemp writes the final name over the X characters.
    char outName[] = "/tmp/sorvane-cmd-run-XXXXXX";
    int fd = ::mkostemp(outName, O_CLOEXEC);
    ::close(fd);
    std::string out = outName;
    // Derived from the unique name, so parallel runs do not share it.
    std::string err = out + ".err";
    RunResult result = runWith(argv, currentEnvironment(), out, err, seconds);
    ::unlink(out.c_str());
    ::unlink(err.c_str());
    return result;
}

std::optional<std::vector<std::string>> ordinaryUserPrefix() {
    // Already an ordinary user: the empty prefix leaves the command as it is.
    if (::geteuid() != 0) {
        return std::vector<std::string>{};
    }
    if (!platform::findProgram("setpriv")) {
        // Root without setpriv cannot be lowered this way, which differs from the empty prefix
        // above.
        return std::nullopt;
    }
    // Goes in front of a command's own arguments; clearing the groups drops the access that root's
    // additional groups would give.
    return std::vector<std::string>{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
}

} // namespace sorvane::cmd::testing
