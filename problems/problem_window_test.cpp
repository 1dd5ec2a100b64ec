// The problem window under a real X server (Xvfb): one window lists the
// problems of the run, and the run ends when the user closes it. Skips where
// Xvfb or xdotool is missing.
#include "interpreter/opening/start_command.h"
#include "platform/process.h"
#include "testing/cmd_test_support.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX leaves the declaration of this variable to the program that uses it.
extern char** environ;

namespace sorvane::cmd {
namespace {

using test::TempDir;

// Starts a program with this process's environment, in which the assignments of extraEnv replace
// variables of the same name. A displayFd of 0 or more becomes the child's descriptor 3. Gives -1
// when the start fails.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
            const std::string& errPath = "/dev/null", int displayFd = -1) {
    platform::ProcessOptions options;
    options.output = "/dev/null";
    options.errorOutput = errPath;
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        std::string_view text = *entry;
        bool replaced = false;
        for (const auto& assignment : extraEnv) {
            std::string_view name = std::string_view(assignment).substr(0, assignment.find('='));
            // The '=' must follow the name directly: "DISPLAY=:5" replaces "DISPLAY=:0" but leaves
            // a variable such as "DISPLAYS=x" in place.
            replaced = replaced || (text.substr(0, name.size()) == name &&
                                    text.size() > name.size() && text[name.size()] == '=');
        }
        if (!replaced) {
            env.emplace_back(text);
        }
    }
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    options.environment = env;
    if (displayFd >= 0) {
        options.descriptors = {{displayFd, 3}};
    }
    platform::StartedProcess started = platform::startProcess(argv, options);
    return started.error ? -1 : started.id;
}

// The exit status, or -1 when the process has not ended by the deadline.
int waitFor(pid_t child, double seconds) {
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    int status = 0;
    while (true) {
        // Polls without blocking and before the deadline is checked, so a wait of 0 seconds still
        // looks once. Success also reaps the child, after which its id must not be waited for
        // again.
        if (::waitpid(child, &status, WNOHANG) == child) {
            // A death by signal is told apart in the shell's way: SIGKILL, 9, gives 137.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Gives each test an X server of its own, started in SetUp and ended in TearDown, so that no
// window of another session can be found by the searches.
class ProblemWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!findProgram("Xvfb") || !findProgram("xdotool")) {
            GTEST_SKIP() << "Xvfb and xdotool are needed to see the window";
        }
        // Xvfb picks a free display and writes its number to fd 3.
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        server_ =
            spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
                  {}, "/dev/null", report[1]);
        ::close(report[1]);
        std::string number;
        char c;
        // Blocks until the server reports its number. The write end was closed on this side, so a
        // server that dies first ends the loop with an empty number instead of hanging it.
        while (::read(report[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        ::close(report[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        display_ = ":" + number;
    }

    void TearDown() override {
        // After a skip or a failed start this is still -1, and kill with -1 would signal every
        // process the user may signal.
        if (server_ > 0) {
            ::kill(server_, SIGTERM);
            waitFor(server_, 10);
        }
    }

    testing::RunResult xdotool(const std::vector<std::string>& arguments) {
        // Passing the display through env leaves the test's own environment unchanged.
        std::vector<std::string> argv = {"env", "DISPLAY=" + display_, "xdotool"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return testing::runCommand(argv);
    }

    pid_t server_ = -1;
    std::string display_;
};

// Runs a script whose three lines each fail in their own way, then checks that the run waits for
// the window, that there is one window, and that closing it ends the run.
TEST_F(ProblemWindow, ListsEveryProblemInOneWindowUntilClosed) {
    TempDir work;
    std::string script = work / "script.bat";
    testing::writeFile(script, "dir \"" + work.str() +
                                   "/missing/*.txt\" /B\r\n"
                                   "frobnicate\r\n"
                                   "start nosuchviewer \"x\"\r\n");
    std::string err = work / "stderr.txt";
    // The xcb platform makes Qt use the X server even where the environment asks for another one,
    // such as offscreen.
    pid_t run = spawn({testing::interpreterPath(), script},
                      {"DISPLAY=" + display_, "QT_QPA_PLATFORM=xcb", "LC_ALL=C.UTF-8"}, err);

    std::string window;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (window.empty() && std::chrono::steady_clock::now() < deadline) {
        testing::RunResult found = xdotool({"search", "--name", "^Sorvane - Listing Problems$"});
        // A search that finds nothing fails, so it is repeated until the window appears or the
        // time is up.
        if (found.exitCode == 0 && !found.out.empty()) {
            window = found.out.substr(0, found.out.find('\n'));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    if (window.empty()) {
        // Say what the run was doing, so that a failure can be read.
        int status = waitFor(run, 0);
        std::string state = status == -1
                                ? "sorvane-cmd is still running"
                                : "sorvane-cmd ended with status " + std::to_string(status);
        // A run that is still going must be killed and reaped here, because FAIL leaves the test
        // at once.
        if (status == -1) {
            ::kill(run, SIGKILL);
            waitFor(run, 5);
        }
        FAIL() << "no problem window appeared within 60 s; " << state << "; its standard error:\n"
               << testing::readFile(err);
    }
    EXPECT_EQ(waitFor(run, 0.5), -1) << "the run must wait for the window to be closed";

    // Only one window: the search finds exactly one.
    testing::RunResult all = xdotool({"search", "--name", "^Sorvane - "});
    // The search prints one window id per line, so the line breaks count the windows; the shorter
    // pattern also catches other titles that begin this way.
    EXPECT_EQ(std::count(all.out.begin(), all.out.end(), '\n'), 1) << all.out;

    // With --sync the command returns only once the window has the focus, so Return is not sent
    // too early; it presses the box's OK button.
    xdotool({"windowfocus", "--sync", window});
    xdotool({"key", "--window", window, "Return"});
    int status = waitFor(run, 20);
    // Keeps a stuck run from outliving the test; status stays -1, so the check below still fails.
    if (status == -1) {
        ::kill(run, SIGKILL);
        waitFor(run, 5);
    }
    EXPECT_EQ(status, 1);
    // Position 0 means that standard error must begin with these messages in script order; what
    // follows them is left open.
    EXPECT_EQ(testing::readFile(err).find("File Not Found: " + work.str() +
                                          "/missing/*.txt\n"
                                          "'frobnicate' is not recognized"),
              0u)
        << testing::readFile(err);
}

// The display is there, so only the lack of problems keeps the window away. A window would hold
// the run open with nobody to close it, and the wait would end in -1 after 20 seconds.
TEST_F(ProblemWindow, ARunWithoutProblemsShowsNoWindow) {
    TempDir work;
    std::string script = work / "script.bat";
    testing::writeFile(script,
                       "dir \"" + work.str() + "\" /B > \"" + work.str() + "/out.txt\"\r\n");
    pid_t run =
        spawn({testing::interpreterPath(), script}, {"DISPLAY=" + display_, "QT_QPA_PLATFORM=xcb"});
    int status = waitFor(run, 20);
    if (status == -1) {
        ::kill(run, SIGKILL);
        waitFor(run, 5);
    }
    EXPECT_EQ(status, 0);
}

} // namespace
} // namespace sorvane::cmd
