/*
 * Starts programs on POSIX and collects how they end. Each start goes through startProcess, which
 * settles the program's path, records the child's streams, descriptors, signals and session in a
 * SpawnSetup, and calls posix_spawn. A started process has to be collected once, so its id then
 * goes either to forget, which leaves it to a background thread, or to a waiting function, where
 * statusOf turns the raw status into a number. writeAndStartScript writes a file first and passes
 * it on as descriptor 3.
 */
#include "platform/process.h"
#include "platform/text_file.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace sorvane::platform {
namespace {

// The script is handed to its interpreter under this descriptor number.
constexpr int kScriptDescriptor = 3;

std::string exitText(int status) {
    return "ended with status " + std::to_string(status);
}

// An exit code passes through unchanged, so exit 3 gives 3, while death by signal 9 gives 128 + 9
// = 137. 255 covers a raw value that is neither.
int statusOf(int raw) {
    if (WIFEXITED(raw)) {
        return WEXITSTATUS(raw);
    }
    return WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : 255;
}

// A detached program is still our child: a thread of its own collects its
// exit, so that none is left as a zombie while the program runs on.
void forget(int id) {
    std::thread([id] {
        int raw = 0;
        while (::waitpid(id, &raw, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

// Owns the two spawn objects and the descriptor copies until startProcess returns, so its early
// returns release them as well. Copying is deleted because two owners would destroy the same
// objects and close the same numbers twice.
class SpawnSetup {
public:
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        for (int fd : extra) {
            ::close(fd);
        }
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    std::vector<int> extra; // copies of descriptors, closed after the start
};

// The list borrows the characters of texts, so texts must outlive it and stay unchanged while it
// is in use. The closing null, for which one extra place is reserved, marks the end of the list
// for exec.
std::vector<char*> pointers(const std::vector<std::string>& texts) {
    std::vector<char*> list;
    list.reserve(texts.size() + 1);
    for (const auto& text : texts) {
        list.push_back(const_cast<char*>(text.c_str()));
    }
    list.push_back(nullptr);
    return list;
}

} // namespace

bool isExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

std::optional<std::string> findProgram(const std::string& name) {
    if (name.empty()) {
        return std::nullopt;
    }
    if (name.find('/') != std::string::npos) {
        return isExecutableFile(name) ? std::optional<std::string>(name) : std::nullopt;
    }
    const char* path = std::getenv("PATH");
    // The fallback folders serve only when PATH is unset. A PATH that is set but empty is one
    // empty entry, which stands for the current directory.
    std::string_view rest = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        auto colon = rest.find(':');
        // In the last entry colon is npos and substr takes all that remains. For the name x,
        // "/usr/bin::/bin" is tried as /usr/bin/x, ./x and /bin/x, in that order.
        std::string_view folder = rest.substr(0, colon);
        std::string candidate = folder.empty() ? std::string(".") : std::string(folder);
        candidate += '/';
        candidate += name;
        if (isExecutableFile(candidate)) {
            return candidate;
        }
        if (colon == std::string_view::npos) {
            return std::nullopt;
        }
        rest.remove_prefix(colon + 1);
    }
}

StartedProcess startProcess(const std::vector<std::string>& argv, const ProcessOptions& options) {
    StartedProcess started;
    if (argv.empty() || argv.front().empty()) {
        started.error = "no program named";
        return started;
    }
    // A path is run as it is, so that exec reports why it cannot be; a bare
    // name is looked up on PATH (ours, whatever environment the program gets).
    auto program = argv.front().find('/') != std::string::npos
                       ? std::optional<std::string>(argv.front())
                       : findProgram(argv.front());
    if (!program) {
        started.error = std::strerror(ENOENT);
        return started;
    }

    SpawnSetup setup;
    posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, options.input.c_str(), O_RDONLY,
                                     0);
    if (!options.output.empty()) {
        posix_spawn_file_actions_addopen(&setup.actions, STDOUT_FILENO, options.output.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0666);
    }
    if (!options.errorOutput.empty()) {
        posix_spawn_file_actions_addopen(&setup.actions, STDERR_FILENO, options.errorOutput.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0666);
    }
    int firstUnused = STDERR_FILENO + 1;
    for (auto [from, to] : options.descriptors) {
        // A copy under another number, so that dup2 always makes a new
        // descriptor without close-on-exec, whatever number we hold it under.
        int copy = ::fcntl(from, F_DUPFD_CLOEXEC, 64);
        if (copy < 0) {
            started.error = std::strerror(errno);
            return started;
        }
        // The child duplicates the copy during the spawn, so it must stay open until then; the
        // destructor of setup closes it on every way out.
        setup.extra.push_back(copy);
        posix_spawn_file_actions_adddup2(&setup.actions, copy, to);
        firstUnused = std::max(firstUnused, to + 1);
    }
    // Nothing else of ours reaches the program, whether or not it was opened
    // with close-on-exec.
    posix_spawn_file_actions_addclosefrom_np(&setup.actions, firstUnused);

    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (options.newSession) {
        flags |= POSIX_SPAWN_SETSID;
    }
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&setup.attributes, &none);
    // An ignored signal stays ignored across exec, so without this the program would inherit our
    // choice, for instance a SIGPIPE that we ignore.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
    posix_spawnattr_setflags(&setup.attributes, flags);

    auto args = pointers(argv);
    // Declared outside the if because posix_spawn still reads it below. An environment given but
    // empty yields a list holding just the null, which differs from inheriting ours.
    std::vector<char*> vars;
    if (options.environment) {
        vars = pointers(*options.environment);
    }
    pid_t child = -1;
    int failed = ::posix_spawn(&child, program->c_str(), &setup.actions, &setup.attributes,
                               args.data(), options.environment ? vars.data() : environ);
    if (failed != 0) {
        started.error = std::strerror(failed);
        return started;
    }
    started.id = child;
    return started;
}

// A wait that fails for a reason other than an interruption gives 255, as when the process was
// already collected. An id handed to forget must therefore not be waited for here.
int waitForProcess(int id) {
    int raw = 0;
    while (::waitpid(id, &raw, 0) < 0) {
        if (errno != EINTR) {
            return 255;
        }
    }
    return statusOf(raw);
}

// Polls every 5 ms, with deadline being a span counted from the call. The process is asked before
// the clock, so even a zero deadline notices one that has already ended. After std::nullopt the
// process is still uncollected and may be waited for again.
std::optional<int> waitForProcessWithin(int id, std::chrono::milliseconds deadline) {
    auto until = std::chrono::steady_clock::now() + deadline;
    while (true) {
        int raw = 0;
        pid_t done = ::waitpid(id, &raw, WNOHANG);
        if (done == id) {
            return statusOf(raw);
        }
        if (done < 0 && errno != EINTR) {
            return 255;
        }
        if (std::chrono::steady_clock::now() >= until) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::optional<std::string> startDetached(const std::vector<std::string>& argv) {
    ProcessOptions options;
    options.newSession = true;
    StartedProcess started = startProcess(argv, options);
    if (started.error) {
        return started.error;
    }
    forget(started.id);
    return std::nullopt;
}

std::optional<std::string> startProgram(const std::vector<std::string>& argv) {
    // No window to show or hide: the same detached start.
    return startDetached(argv);
}

std::optional<std::string> runAndWait(const std::vector<std::string>& argv) {
    ProcessOptions options;
    options.newSession = true;
    StartedProcess started = startProcess(argv, options);
    if (started.error) {
        return started.error;
    }
    int status = waitForProcess(started.id);
    if (status != 0) {
        return exitText(status);
    }
    return std::nullopt;
}

std::vector<std::string> scriptRunnerCommand(const std::string& programDirectory,
                                             const std::string& scriptPath) {
    // The slash is added just when missing, so "/" gives "/sorvane-cmd". Since the result holds a
    // slash, startProcess runs it as a path and does not search PATH.
    std::string interpreter = programDirectory;
    if (interpreter.empty() || interpreter.back() != '/') {
        interpreter += '/';
    }
    interpreter += interpreterFileName();
    return {interpreter, scriptPath};
}

const char* interpreterFileName() {
    return "sorvane-cmd";
}

std::optional<ScriptFailure> writeAndStartScript(const std::string& programDirectory,
                                                 const std::string& scriptPath,
                                                 const std::string& text) {
    std::string reason;
    ReplacementFile file = ReplacementFile::create(scriptPath, &reason);
    if (!file.valid()) {
        return ScriptFailure{false, scriptPath, reason};
    }
    std::string_view rest = text;
    // write may take less than it was offered: of 10 bytes with 4 taken, the next round offers the
    // last 6. An empty text skips the loop and still commits an empty script.
    while (!rest.empty()) {
        ssize_t done = ::write(file.fd(), rest.data(), rest.size());
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done < 0) {
            return ScriptFailure{false, scriptPath, std::strerror(errno)};
        }
        rest.remove_prefix(static_cast<std::size_t>(done));
    }
    if (auto error = file.commit()) {
        return ScriptFailure{false, scriptPath, *error};
    }
    // The interpreter reads the very file written here through the
    // descriptor it inherits, not whatever the name holds when it starts.
    auto command =
        scriptRunnerCommand(programDirectory, "/dev/fd/" + std::to_string(kScriptDescriptor));
    ProcessOptions options;
    options.newSession = true;
    options.descriptors = {{file.fd(), kScriptDescriptor}};
    // file has to stay open up to here, since startProcess copies its descriptor.
    StartedProcess started = startProcess(command, options);
    if (started.error) {
        return ScriptFailure{true, command.front(), *started.error};
    }
    forget(started.id);
    return std::nullopt;
}

} // namespace sorvane::platform
