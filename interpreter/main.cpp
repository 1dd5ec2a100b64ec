// sorvane-cmd SCRIPT: runs a listing script that the Sorvane program wrote.
// Problems go to standard error as they happen; when the run has a display,
// they are also shown together in one window at the end, since a listing
// started from the desktop has no terminal to show them. That window is the
// program sorvane-problems beside this one, started only then, so that a run
// without problems loads no window libraries.
#include "interpreter/interpreter.h"
#include "platform/process.h"
#include "platform/program_directory.h"
#include "problems/problem_window_start.h"

#include <clocale>
#include <csignal>
#include <ctime>
#ifdef __GLIBC__
#include <malloc.h>
#include <sys/resource.h>
#endif

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    ::tzset();
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
#ifdef SIGXFSZ
    // Past the file-size limit a write fails with EFBIG, reported as any
    // other write error, instead of the signal ending the run unannounced.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
#ifdef __GLIBC__
    // Under a limit on the address space, every thread that allocates would
    // reserve a malloc arena of its own (64 MiB of address space each) and
    // run out long before memory does: the readers share the main arena.
    if (rlimit space{}; ::getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY) {
        ::mallopt(M_ARENA_MAX, 1);
    }
#endif

    sorvane::cmd::Interpreter interpreter([](const std::vector<std::string>& command, bool wait) {
        return wait ? sorvane::platform::runAndWait(command)
                    : sorvane::platform::startProgram(command);
    });
    std::vector<std::string> args = sorvane::platform::programArguments(argc, argv);
    if (args.size() != 2) {
        interpreter.problems().report("Usage: sorvane-cmd SCRIPT");
    } else {
        interpreter.runScriptFile(args[1]);
    }
    const auto& problems = interpreter.problems().all();
    if (problems.empty()) {
        return 0;
    }
    if (sorvane::cmd::haveDisplay()) {
        sorvane::cmd::showProblemWindow(problems);
    }
    return 1;
}
