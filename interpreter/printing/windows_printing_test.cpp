// Printing under Wine: Wine's printers are the CUPS queues, so a raw queue
// of the test's own, whose backend copies each job's bytes into a folder,
// shows what reached the "printer". The queue is made Wine's default printer
// for the interpreter's run alone, through LPDEST in its environment.
#include "interpreter/script/text.h"
#include "platform/windows_text.h"
#include "testing/cmd_test_support.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <thread>
#include <vector>

namespace sorvane::cmd {
namespace {

// Files named by UTF-8 texts.
std::string readUtf8(const std::string& path) {
    return test::readFile(std::filesystem::path(platform::win::widen(path)));
}
void writeUtf8(const std::string& path, const std::string& bytes) {
    test::writeFile(std::filesystem::path(platform::win::widen(path)), bytes);
}

using test::TempDir;
using testing::runCommand;
using testing::RunResult;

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
    TempDir scratch;
    std::string output = scratch.str() + "\\output.txt";
    RunResult started =
        runCommand({"Z:/bin/sh", "-c",
                    "PATH=/usr/sbin:/usr/bin:/sbin:/bin; (" + command +
                        ") >\"$0.tmp\" 2>&1; echo $? >\"$0.status\"; mv \"$0.tmp\" \"$0\"",
                    unixPath(output)});
    RunResult run;
    if (!test::waitForFile(std::filesystem::path(platform::win::widen(output)),
                           std::chrono::seconds(60))) {
        run.out = "the command did not finish: " + started.err;
        return run;
    }
    run.out = readUtf8(output);
    run.exitCode = std::atoi(readUtf8(output + ".status").c_str());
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
        capture_ = folder_.str() + "\\jobs";
        std::filesystem::create_directory(capture_);
        runLinux("chmod 0755 " + shellWord(unixPath(folder_.str())));
        runLinux("chmod 0777 " + shellWord(unixPath(capture_)));
        writeUtf8("Z:" + backend_, "#!/bin/sh\n"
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
                    data = readUtf8(capture_ + "\\" + name);
                    title = readUtf8(capture_ + "\\" + name.substr(0, name.size() - 5) + ".title");
                    return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    TempDir folder_;
    std::string queue_;
    std::string backendName_;
    std::string backend_;
    std::string capture_;
    bool backendInstalled_ = false;
    bool queueAdded_ = false;
};

// A printed job: its pages' headers (title and page number, the time of
// printing, a blank line) and below them the lines it prints, in CR LF.
struct Printed {
    std::vector<std::string> headers;
    std::string body;
};

Printed pagesOf(const std::string& data) {
    Printed printed;
    std::size_t start = 0;
    while (start <= data.size()) {
        std::size_t end = data.find('\f', start);
        std::string page = data.substr(start, end == std::string::npos ? end : end - start);
        std::size_t header = 0;
        for (int line = 0; line < 3 && header != std::string::npos; ++line) {
            std::size_t next = page.find("\r\n", header);
            if (line == 0) {
                printed.headers.push_back(page.substr(0, next));
            }
            header = next == std::string::npos ? next : next + 2;
        }
        if (header != std::string::npos) {
            printed.body += page.substr(header);
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return printed;
}

TEST_F(WinePrinting, AListingReachesTheDefaultPrinterAsTheListingFileHoldsIt) {
    TempDir work;
    std::string tree = work.str() + "\\Tree";
    std::filesystem::create_directory(tree);
    writeUtf8(tree + "\\a.txt", "alpha\n");
    writeUtf8(tree + "\\B.log", std::string(5000, 'b'));
    std::string listing = work.str() + "\\PrintDirectory.txt";
    std::string dirLine = "dir \"" + tree + "\" /O:GN    /V /L ";
    RunResult run = testing::runScript(
        work, dirLine + "  > \"" + listing + "\"\r\n" + dirLine + "  > lpt1:\r\n",
        {{"LPDEST", queue_}, {"PRINTER", queue_}});
    ASSERT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, 0);
    std::string expected = readUtf8(listing);
    ASSERT_NE(expected.find(" Directory of " + tree + "\r\n"), std::string::npos) << expected;

    std::string data, title;
    ASSERT_TRUE(firstJob(data, title)) << "the listing never reached the backend";
    static const std::regex freeBytes("[0-9,]+ bytes free");
    Printed printed = pagesOf(data);
    EXPECT_EQ(std::regex_replace(printed.body, freeBytes, "N bytes free"),
              std::regex_replace(expected, freeBytes, "N bytes free"));
    ASSERT_EQ(printed.headers.size(), 1u) << data;
    EXPECT_EQ(printed.headers[0].rfind("Sorvane listing of " + tree + " ", 0), 0u);
    EXPECT_TRUE(printed.headers[0].ends_with(" Page 1 of 1")) << printed.headers[0];
    EXPECT_EQ(title, "Sorvane listing of " + tree);
}

TEST_F(WinePrinting, ACopiedListingReachesThePrinterLineForLine) {
    TempDir work;
    std::string listing = work.str() + "\\PrintDirectory.txt";
    std::string bytes = " Directory of C:\\B\xFC"
                        "cher\r\n\r\n01/02/2020  01:14 PM                20 a.txt\r\n";
    writeUtf8(listing, bytes);
    RunResult run = testing::runScript(work, "copy \"" + listing + "\" lpt1:\r\n",
                                       {{"LPDEST", queue_}, {"PRINTER", queue_}});
    ASSERT_EQ(run.err, "");
    EXPECT_EQ(run.out, "        1 file(s) copied.\r\n");
    std::string data, title;
    ASSERT_TRUE(firstJob(data, title)) << "the copy never reached the backend";
    // The lines as the file holds them (the ANSI code page), below a header
    // that names the folder of the file's heading.
    Printed printed = pagesOf(data);
    EXPECT_EQ(printed.body, bytes);
    ASSERT_EQ(printed.headers.size(), 1u) << data;
    EXPECT_EQ(printed.headers[0].rfind("Sorvane listing of C:\\B\xFC"
                                       "cher ",
                                       0),
              0u)
        << printed.headers[0];
    EXPECT_EQ(title, "Sorvane listing of C:\\B\xC3\xBC"
                     "cher");
}

} // namespace
} // namespace sorvane::cmd
