// Printing under Wine: Wine's printers are the CUPS queues, so a raw queue
// of the test's own, whose backend copies each job's bytes into a folder,
// shows what reached the "printer". The queue is made Wine's default printer
// for the interpreter's run alone, through LPDEST in its environment.
#include "interpreter/cmd_test_support.h"
#include "interpreter/text.h"
#include "platform/windows_text.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <thread>

namespace sorvane::cmd {
namespace {

using testing::readFile;
using testing::runCommand;
using testing::RunResult;
using testing::TempFolder;

// The Linux side of a Z: path, for the Linux programs the test runs.
std::string unixPath(std::string path) {
    if (path.size() >= 2 && (path[0] == 'Z' || path[0] == 'z') && path[1] == ':') {
        path.erase(0, 2);
    }
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    return path;
}

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

// A Linux command line run straight from Wine by the Linux shell. Wine hands
// a Linux program no Windows handles and does not wait for it: its output and
// exit status come through files, the output moved into place last.
RunResult runLinux(const std::string& command) {
    TempFolder scratch;
    std::string output = scratch.path() + "\\output.txt";
    RunResult started =
        runCommand({"Z:/bin/sh", "-c",
                    "PATH=/usr/sbin:/usr/bin:/sbin:/bin; (" + command +
                        ") >\"$0.tmp\" 2>&1; echo $? >\"$0.status\"; mv \"$0.tmp\" \"$0\"",
                    unixPath(output)});
    RunResult run;
    if (!testing::waitForFile(output, 60)) {
        run.out = "the command did not finish: " + started.err;
        return run;
    }
    run.out = readFile(output);
    run.exitCode = std::atoi(readFile(output + ".status").c_str());
    return run;
}

// A word for the Linux shell.
std::string shellWord(const std::string& word) {
    return "'" + word + "'";
}

class WinePrinting : public ::testing::Test {
protected:
    void SetUp() override {
        RunResult user = runLinux("id -u");
        if (trimmed(user.out) != "0") {
            GTEST_SKIP() << "adding a CUPS queue and backend needs root (id -u: "
                         << trimmed(user.out + user.err) << ")";
        }
        RunResult scheduler = runLinux("lpstat -r");
        if (scheduler.exitCode != 0 || scheduler.out.find("scheduler is running") != 0) {
            GTEST_SKIP() << "no CUPS server can be reached (lpstat -r: "
                         << trimmed(scheduler.out + scheduler.err) << ")";
        }
        std::string suffix = std::to_string(GetCurrentProcessId());
        queue_ = "sorvane-wine-test-" + suffix;
        backendName_ = "sorvanewinecapture" + suffix;
        backend_ = "/usr/lib/cups/backend/" + backendName_;

        // The backend runs as the lp user: the folder must be open to it.
        capture_ = folder_.path() + "\\jobs";
        std::filesystem::create_directory(capture_);
        runLinux("chmod 0755 " + shellWord(unixPath(folder_.path())));
        runLinux("chmod 0777 " + shellWord(unixPath(capture_)));
        testing::writeFile("Z:" + backend_,
                           "#!/bin/sh\n"
                           "if [ $# -eq 0 ]; then\n"
                           "  echo 'file " +
                               backendName_ +
                               " \"Unknown\" \"Sorvane test capture\"'\n"
                               "  exit 0\n"
                               "fi\n"
                               "dir=\"${DEVICE_URI#*:}\"\n"
                               "printf '%s' \"$3\" > \"$dir/$1.title\"\n"
                               "if [ -n \"$6\" ]; then cat \"$6\" > \"$dir/$1.tmp\"; "
                               "else cat > \"$dir/$1.tmp\"; fi\n"
                               "mv \"$dir/$1.tmp\" \"$dir/$1.data\"\n"
                               "exit 0\n");
        ASSERT_EQ(runLinux("chmod 0755 " + shellWord(backend_)).exitCode, 0);
        backendInstalled_ = true;
        RunResult added = runLinux("lpadmin -p " + queue_ + " -E -v " +
                                   shellWord(backendName_ + ":" + unixPath(capture_)));
        if (added.exitCode != 0 && (added.out.find("Unauthorized") != std::string::npos ||
                                    added.out.find("Forbidden") != std::string::npos)) {
            GTEST_SKIP() << "the print spooler does not let us add a queue: " << added.out;
        }
        ASSERT_EQ(added.exitCode, 0) << added.out;
        queueAdded_ = true;
    }

    void TearDown() override {
        if (queueAdded_) {
            runLinux("lpadmin -x " + queue_);
        }
        if (backendInstalled_) {
            runLinux("rm -f " + shellWord(backend_));
        }
    }

    // The data and title of the first job that reaches the backend.
    bool firstJob(std::string& data, std::string& title) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        std::error_code ignored;
        while (std::chrono::steady_clock::now() < deadline) {
            for (const auto& entry : std::filesystem::directory_iterator(capture_, ignored)) {
                std::string name = entry.path().filename().string();
                if (name.size() > 5 && name.substr(name.size() - 5) == ".data") {
                    data = readFile(capture_ + "\\" + name);
                    title = readFile(capture_ + "\\" + name.substr(0, name.size() - 5) + ".title");
                    return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    TempFolder folder_;
    std::string queue_;
    std::string backendName_;
    std::string backend_;
    std::string capture_;
    bool backendInstalled_ = false;
    bool queueAdded_ = false;
};

TEST_F(WinePrinting, AListingReachesTheDefaultPrinterAsTheListingFileHoldsIt) {
    TempFolder work;
    std::string tree = work.path() + "\\Tree";
    std::filesystem::create_directory(tree);
    testing::writeFile(tree + "\\a.txt", "alpha\n");
    testing::writeFile(tree + "\\B.log", std::string(5000, 'b'));
    std::string listing = work.path() + "\\PrintDirectory.txt";
    std::string dirLine = "dir \"" + tree + "\" /O:GN    /V /L ";
    RunResult run = testing::runScript(
        work, dirLine + "  > \"" + listing + "\"\r\n" + dirLine + "  > lpt1:\r\n",
        {{"LPDEST", queue_}, {"PRINTER", queue_}});
    ASSERT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, 0);
    std::string expected = readFile(listing);
    ASSERT_NE(expected.find(" Directory of " + tree + "\r\n"), std::string::npos) << expected;

    std::string data, title;
    ASSERT_TRUE(firstJob(data, title)) << "the listing never reached the backend";
    static const std::regex freeBytes("[0-9,]+ bytes free");
    EXPECT_EQ(std::regex_replace(data, freeBytes, "N bytes free"),
              std::regex_replace(expected, freeBytes, "N bytes free"));
    EXPECT_EQ(title, "Sorvane listing of " + tree);
}

TEST_F(WinePrinting, ACopiedListingReachesThePrinterUnchanged) {
    TempFolder work;
    std::string listing = work.path() + "\\PrintDirectory.txt";
    std::string bytes = " Directory of C:\\B\xFC"
                        "cher\r\n\r\n01/02/2020  01:14 PM                20 a.txt\r\n";
    testing::writeFile(listing, bytes);
    RunResult run = testing::runScript(work, "copy \"" + listing + "\" lpt1:\r\n",
                                       {{"LPDEST", queue_}, {"PRINTER", queue_}});
    ASSERT_EQ(run.err, "");
    EXPECT_EQ(run.out, "        1 file(s) copied.\r\n");
    std::string data, title;
    ASSERT_TRUE(firstJob(data, title)) << "the copy never reached the backend";
    EXPECT_EQ(data, bytes);
    EXPECT_EQ(title, "Sorvane listing PrintDirectory.txt");
}

} // namespace
} // namespace sorvane::cmd
