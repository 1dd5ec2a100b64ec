// Printing under Wine: Wine's printers are the CUPS queues, and its printer
// driver turns the pages drawn into PostScript for them. A raw queue of the
// test's own, whose backend copies each job's bytes into a folder, shows what
// reached the "printer"; a cups-pdf queue of its own shows the pages. The
// queue is made the default printer of the test's Wine prefix (never the
// machine's default destination, which stays as it is).
#include "interpreter/cmd_test_support.h"
#include "interpreter/file_access.h"
#include "interpreter/printer.h"
#include "interpreter/text.h"
#include "platform/windows_text.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>
#include <vector>
#include <winspool.h>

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
        makeDefaultPrinter();
    }

    void TearDown() override {
        if (!previousDefault_.empty()) {
            setDefault_(previousDefault_.c_str());
        }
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

    // Wine reads the CUPS queues into its printers, and makes the spooler's
    // default destination its default printer, when the first process of the
    // prefix loads its spooler library; the processes started while that one
    // lives find the printers as it left them. This process loads it now that
    // the queue is there, and keeps it, so the queue becomes the prefix's
    // default printer for the interpreter's runs, whatever the machine's
    // default destination is. (LPDEST in a Windows program's environment
    // does not reach the CUPS library under Wine's spooler.)
    void makeDefaultPrinter() {
        static HMODULE spooler = LoadLibraryW(L"winspool.drv");
        ASSERT_NE(spooler, nullptr);
        setDefault_ = reinterpret_cast<decltype(&SetDefaultPrinterW)>(
            reinterpret_cast<void*>(GetProcAddress(spooler, "SetDefaultPrinterW")));
        auto getDefault = reinterpret_cast<decltype(&GetDefaultPrinterW)>(
            reinterpret_cast<void*>(GetProcAddress(spooler, "GetDefaultPrinterW")));
        ASSERT_TRUE(setDefault_ && getDefault);
        wchar_t name[512];
        DWORD size = 512;
        if (getDefault(name, &size)) {
            previousDefault_ = name;
        }
        std::wstring queue = platform::win::widen(queue_);
        ASSERT_TRUE(setDefault_(queue.c_str())) << "Wine does not know the queue " << queue_;
        size = 512;
        ASSERT_TRUE(getDefault(name, &size));
        ASSERT_EQ(std::wstring(name), queue);
    }

    // Forgets the jobs that reached the backend so far.
    void takeJobs() {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(capture_, ignored)) {
            std::filesystem::remove(entry.path(), ignored);
        }
    }

    TempDir folder_;
    std::string queue_;
    decltype(&SetDefaultPrinterW) setDefault_ = nullptr;
    std::wstring previousDefault_;
    std::string backendName_;
    std::string backend_;
    std::string capture_;
    bool backendInstalled_ = false;
    bool queueAdded_ = false;
};

// The pages that the interpreter lays a listing file out in (the "of M" of
// their headers), for the title the job has.
std::size_t pagesOfListing(const std::string& bytes, const std::string& title) {
    const std::string text = textFromFile(bytes);
    const std::string pages = paginate(text, title, pageLayoutFor(longestLine(text)), "now");
    return static_cast<std::size_t>(std::count(pages.begin(), pages.end(), '\f')) + 1;
}

// The pages of a PostScript job, as its structuring comments count them.
std::size_t pagesOfJob(const std::string& postscript) {
    std::size_t pages = 0;
    for (std::size_t at = postscript.find("\n%%Page: "); at != std::string::npos;
         at = postscript.find("\n%%Page: ", at + 1)) {
        ++pages;
    }
    return pages;
}

// The value of a structuring comment of the job's header ("%%Title: ...").
std::string comment(const std::string& postscript, const std::string& name) {
    std::size_t at = postscript.find("\n%%" + name + ": ");
    if (at == std::string::npos) {
        return "";
    }
    at += name.size() + 5;
    return trimmed(postscript.substr(at, postscript.find('\n', at) - at));
}

// A listing reaches the default printer as pages drawn by the printer's
// driver (PostScript from Wine's): titled with the folder, as many pages as
// the headers count, upright for short lines and turned for long ones.
TEST_F(WinePrinting, AListingReachesTheDefaultPrinterInPagesOfItsOwn) {
    struct Case {
        const char* name;
        std::size_t nameLength;
        const char* orientation;
    };
    for (const Case& c : {Case{"short", 12, "Portrait"}, Case{"long", 120, "Landscape"}}) {
        SCOPED_TRACE(c.name);
        TempDir work;
        std::string tree = work.str() + "\\Tree";
        std::filesystem::create_directory(tree);
        for (int i = 0; i < 150; ++i) {
            std::string number = std::to_string(1000 + i);
            writeUtf8(tree + "\\" + std::string(c.nameLength - number.size(), 'n') + number, "x");
        }
        std::string listing = work.str() + "\\PrintDirectory.txt";
        std::string dirLine = "dir \"" + tree + "\" /O:GN    /V /L ";
        RunResult run = testing::runScript(
            work, dirLine + "  > \"" + listing + "\"\r\n" + dirLine + "  > lpt1:\r\n", {});
        ASSERT_EQ(run.err, "");
        EXPECT_EQ(run.exitCode, 0);
        std::string expected = readUtf8(listing);
        ASSERT_NE(expected.find(" Directory of " + tree + "\r\n"), std::string::npos) << expected;

        std::string data, title;
        ASSERT_TRUE(firstJob(data, title)) << "the listing never reached the backend";
        EXPECT_EQ(title, "Sorvane listing of " + tree);
        EXPECT_EQ(comment(data, "Title"), title);
        const std::size_t pages = pagesOfListing(expected, title);
        EXPECT_GE(pages, 2u);
        EXPECT_EQ(pagesOfJob(data), pages);
        EXPECT_EQ(comment(data, "Orientation"), c.orientation);
        takeJobs();
    }
}

TEST_F(WinePrinting, ACopiedListingPrintsUnderTheFolderOfItsHeading) {
    TempDir work;
    std::string listing = work.str() + "\\PrintDirectory.txt";
    std::string bytes = " Directory of C:\\B\xFC"
                        "cher\r\n\r\n01/02/2020  01:14 PM                20 a.txt\r\n";
    writeUtf8(listing, bytes);
    RunResult run = testing::runScript(work, "copy \"" + listing + "\" lpt1:\r\n", {});
    ASSERT_EQ(run.err, "");
    EXPECT_EQ(run.out, "        1 file(s) copied.\r\n");
    std::string data, title;
    ASSERT_TRUE(firstJob(data, title)) << "the copy never reached the backend";
    EXPECT_EQ(title, "Sorvane listing of C:\\B\xC3\xBC"
                     "cher");
    EXPECT_EQ(pagesOfJob(data), 1u);
    EXPECT_EQ(comment(data, "Orientation"), "Portrait");
}

} // namespace
} // namespace sorvane::cmd
