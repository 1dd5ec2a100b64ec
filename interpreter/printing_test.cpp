// Printing through a real CUPS server: a raw queue whose backend (the test's
// own script) copies each job's bytes into a folder, so the test can compare
// what reached the "printer" with the listing.
#include "interpreter/cmd_test_support.h"
#include "interpreter/text.h"
#include "platform/unicode.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace sorvane::cmd {
namespace {

using testing::readFile;
using testing::runCommand;
using testing::RunResult;
using testing::TempFolder;

const char* kBackendFolder = "/usr/lib/cups/backend";

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

class CupsPrinting : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "adding a CUPS queue and backend needs root";
        }
        RunResult scheduler = runCommand({"lpstat", "-r"});
        if (scheduler.exitCode != 0 || scheduler.out.find("scheduler is running") != 0) {
            GTEST_SKIP() << "no CUPS server can be reached (lpstat -r: "
                         << trimmed(scheduler.out + scheduler.err) << ")";
        }
        std::string suffix = std::to_string(::getpid());
        queue_ = "sorvane-test-" + suffix;
        backendName_ = "sorvanecapture" + suffix;
        backend_ = std::string(kBackendFolder) + "/" + backendName_;

        // The backend runs as the lp user: its folder must be reachable and
        // writable for it.
        ::chmod(folder_.path().c_str(), 0755);
        capture_ = folder_ / "jobs";
        ::mkdir(capture_.c_str(), 0777);
        ::chmod(capture_.c_str(), 0777);

        // Arguments: job-id user title copies options [file]; the job's bytes
        // come in the file or on standard input. The data is written under a
        // temporary name and moved into place when complete.
        std::ofstream script(backend_);
        script << "#!/bin/sh\n"
                  "if [ $# -eq 0 ]; then\n"
                  "  echo 'file "
               << backendName_
               << " \"Unknown\" \"Sorvane test capture\"'\n"
                  "  exit 0\n"
                  "fi\n"
                  "dir=\"${DEVICE_URI#*:}\"\n"
                  "printf '%s' \"$3\" > \"$dir/$1.title\"\n"
                  "if [ -n \"$6\" ]; then cat \"$6\" > \"$dir/$1.tmp\"; "
                  "else cat > \"$dir/$1.tmp\"; fi\n"
                  "mv \"$dir/$1.tmp\" \"$dir/$1.data\"\n"
                  "exit 0\n";
        script.close();
        ASSERT_EQ(::chmod(backend_.c_str(), 0755), 0);
        backendInstalled_ = true;

        RunResult current = runCommand({"lpstat", "-d"});
        std::smatch match;
        static const std::regex named("system default destination: (\\S+)");
        if (std::regex_search(current.out, match, named)) {
            previousDefault_ = match[1];
        }
        RunResult added =
            runCommand({"lpadmin", "-p", queue_, "-E", "-v", backendName_ + ":" + capture_});
        if (added.exitCode != 0 && (added.err.find("Unauthorized") != std::string::npos ||
                                    added.err.find("Forbidden") != std::string::npos)) {
            // The spooler that answers is not this machine's own (another
            // container's, reached over the network): it cannot be set up.
            GTEST_SKIP() << "the print spooler does not let us add a queue: " << added.err;
        }
        ASSERT_EQ(added.exitCode, 0) << added.err;
        queueAdded_ = true;
        RunResult chosen = runCommand({"lpoptions", "-d", queue_});
        ASSERT_EQ(chosen.exitCode, 0) << chosen.err;
    }

    void TearDown() override {
        if (queueAdded_) {
            runCommand({"lpadmin", "-x", queue_});
            if (!previousDefault_.empty()) {
                runCommand({"lpadmin", "-d", previousDefault_});
            }
        }
        if (backendInstalled_) {
            ::unlink(backend_.c_str());
        }
    }

    // The data and title of the next job that reaches the backend; the jobs
    // of a queue are numbered by the server, so the test waits for any new
    // one it has not taken yet.
    bool nextJob(std::string& data, std::string& title) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            std::vector<std::string> found;
            for (const auto& entry : std::filesystem::directory_iterator(capture_)) {
                std::string name = entry.path().filename().string();
                if (name.size() > 5 && name.substr(name.size() - 5) == ".data" &&
                    !taken_.count(name)) {
                    found.push_back(name);
                }
            }
            if (!found.empty()) {
                std::sort(found.begin(), found.end(),
                          [](const std::string& a, const std::string& b) {
                              return std::stol(a) < std::stol(b);
                          });
                std::string name = found.front();
                taken_.insert(name);
                data = readFile(capture_ + "/" + name);
                title = readFile(capture_ + "/" + name.substr(0, name.size() - 5) + ".title");
                return true;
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
    std::string previousDefault_;
    std::set<std::string> taken_;
    bool backendInstalled_ = false;
    bool queueAdded_ = false;
};

// The free bytes of the volume may change between two listings.
std::string withoutFreeBytes(const std::string& text) {
    return std::regex_replace(text, std::regex("[0-9,]+ bytes free"), "N bytes free");
}

TEST_F(CupsPrinting, ListingsAndCopiesReachThePrinterByteForByte) {
    TempFolder work;
    std::string tree = work / "Tree";
    ::mkdir(tree.c_str(), 0755);
    testing::writeFile(tree + "/a.txt", "alpha\n");
    testing::writeFile(tree + "/B.log", std::string(5000, 'b'));
    std::string listing = work / "PrintDirectory.txt";
    std::string dirLine = "dir \"" + tree + "\" /O:GN    /V /L ";

    RunResult run = testing::runScript(work, dirLine + "  > \"" + listing + "\"\r\n" + dirLine +
                                                 "  > lpt1:\r\n"
                                                 "copy \"" +
                                                 listing + "\" lpt1:\r\n");
    ASSERT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "        1 file(s) copied.\n");
    std::string expected = readFile(listing);
    ASSERT_NE(expected.find(" Directory of " + tree + "\n"), std::string::npos);

    std::string data, title;
    ASSERT_TRUE(nextJob(data, title)) << "the listing never reached the backend";
    EXPECT_EQ(withoutFreeBytes(data), withoutFreeBytes(expected));
    EXPECT_EQ(title, "Sorvane listing of " + tree);

    ASSERT_TRUE(nextJob(data, title)) << "the copied file never reached the backend";
    EXPECT_EQ(data, expected) << "the copy must send the file's bytes unchanged";
    EXPECT_EQ(title, "Sorvane listing PrintDirectory.txt");
    EXPECT_EQ(readFile(listing), expected) << "the copy leaves the file unchanged";
}

TEST_F(CupsPrinting, ARefusedJobIsAProblem) {
    TempFolder work;
    std::string queue = "sorvane-no-such-queue-" + std::to_string(::getpid());
    RunResult run = testing::runScript(work, "dir \"" + work.path() + "\" /B > LPT1:\r\n",
                                       {{"LPDEST", queue}, {"PRINTER", queue}});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.rfind("Cannot print \"Sorvane listing of " + work.path() + "\": ", 0), 0u)
        << run.err;
}

TEST(Printing, NoSpoolerIsAProblem) {
    TempFolder work;
    testing::writeFile(work / "listing.txt", "x\n");
    RunResult run = testing::runScript(work, "copy \"" + work / "listing.txt" + "\" lpt1:\r\n",
                                       {{"PATH", work / "empty-path"}});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "Cannot print \"" + work / "listing.txt" +
                           "\": no printer: the print spooler's command lp is not installed\n");
    EXPECT_EQ(run.out, "");
}

} // namespace
} // namespace sorvane::cmd
