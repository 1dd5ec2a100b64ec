// Printing under Wine: Wine's printers are the CUPS queues, and its printer
// driver turns the pages drawn into PostScript for them. A raw queue of the
// test's own, whose backend copies each job's bytes into a folder, shows what
// reached the "printer"; a cups-pdf queue of its own shows the pages. The
// queue is made the default printer of the test's Wine prefix (never the
// machine's default destination, which stays as it is).
#include "interpreter/files/file_access.h"
#include "interpreter/printing/printer.h"
#include "interpreter/script/text.h"
#include "platform/windows_text.h"
#include "testing/cmd_test_support.h"
#include "testing/cups_queue.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <set>
#include <thread>
#include <vector>
#include <winspool.h>

namespace sorvane::cmd {
namespace {

using test::TempDir;
using testing::CupsQueue;
using testing::readUtf8;
using testing::runLinux;
using testing::RunResult;
using testing::shellWord;
using testing::trimmed;
using testing::unixPath;
using testing::writeUtf8;

// The test's queues: a raw one whose backend copies each job into a folder,
// and a cups-pdf one whose settings file names a folder for the PDF files.
// Wine reads the CUPS queues into its printers, and makes the spooler's
// default destination its default printer, when the first process of the
// prefix loads its spooler library; every process that loads it while one
// that has lives finds the printers as they were then. So the queues are
// added before this process loads the library, the tests run alone in the
// prefix (RUN_SERIAL), and each test makes its queue the prefix's default
// printer for the interpreter's runs, whatever the machine's default
// destination is. (LPDEST in a Windows program's environment does not reach
// the CUPS library under Wine's spooler.)
class WineQueues : public ::testing::Environment {
public:
    void SetUp() override {
        RunResult user = runLinux("id -u");
        if (trimmed(user.out) != "0") {
            unusable = "adding a CUPS queue and backend needs root (id -u: " +
                       trimmed(user.out + user.err) + ")";
            return;
        }
        if (std::string why = testing::spoolerUnreachable(); !why.empty()) {
            unusable = why;
            return;
        }
        folder_.emplace();
        runLinux("chmod 0755 " + shellWord(unixPath(folder_->str())));
        std::string suffix = std::to_string(GetCurrentProcessId());
        addCaptureQueue(suffix);
        if (unusable.empty()) {
            addPdfQueue(suffix);
        }
        // Loaded for the rest of the run (freed only when the process ends).
        LoadLibraryW(L"winspool.drv");
    }

    void TearDown() override {
        pdf_.reset();
        capture_.reset();
        folder_.reset();
    }

    // Why the queues are not there ("" when they are), and why the cups-pdf one.
    std::string unusable;
    std::string pdfUnusable;
    std::string captureQueue;
    std::string capture; // the folder of the captured jobs
    std::string pdfQueue;
    std::string pdfOut; // the folder of the PDF files

private:
    void addCaptureQueue(const std::string& suffix) {
        capture = folder_->str() + "\\jobs";
        auto queue = std::make_unique<CupsQueue>("sorvane-wine-test-" + suffix);
        RunResult added =
            queue->add(queue->captureDevice("sorvanewinecapture" + suffix, unixPath(capture)));
        if (added.exitCode != 0) {
            unusable = "the print spooler does not let us add a queue: " + added.out;
            return;
        }
        captureQueue = queue->name();
        capture_ = std::move(queue);
    }

    void addPdfQueue(const std::string& suffix) {
        if (runLinux("test -x /usr/lib/cups/backend/cups-pdf && test -e " +
                     std::string(testing::kCupsPdfPpd) +
                     " && command -v pdfinfo && command -v pdftotext")
                .exitCode != 0) {
            pdfUnusable = "cups-pdf or poppler-utils is not installed "
                          "(printer-driver-cups-pdf, poppler-utils)";
            return;
        }
        if (testing::cupsPdfConfined()) {
            pdfUnusable = "AppArmor lets cups-pdf read only its one settings file, which the "
                          "Linux printing test borrows; this one leaves it alone";
            return;
        }
        pdfOut = folder_->str() + "\\pdf";
        auto queue = std::make_unique<CupsQueue>("sorvanewinepdf" + suffix);
        RunResult added = queue->add(queue->pdfDevice(unixPath(pdfOut)), testing::kCupsPdfPpd);
        if (added.exitCode != 0) {
            pdfUnusable = "the print spooler does not let us add a cups-pdf queue: " + added.out;
            return;
        }
        pdfQueue = queue->name();
        pdf_ = std::move(queue);
    }

    std::optional<TempDir> folder_;
    std::unique_ptr<CupsQueue> capture_;
    std::unique_ptr<CupsQueue> pdf_;
};

WineQueues* const queues =
    static_cast<WineQueues*>(::testing::AddGlobalTestEnvironment(new WineQueues));

// Makes a queue the default printer of the test's Wine prefix, and puts the
// one before it back.
class DefaultPrinter {
public:
    void make(const std::string& queue) {
        HMODULE spooler = GetModuleHandleW(L"winspool.drv");
        ASSERT_NE(spooler, nullptr);
        set_ = reinterpret_cast<decltype(&SetDefaultPrinterW)>(
            reinterpret_cast<void*>(GetProcAddress(spooler, "SetDefaultPrinterW")));
        auto get = reinterpret_cast<decltype(&GetDefaultPrinterW)>(
            reinterpret_cast<void*>(GetProcAddress(spooler, "GetDefaultPrinterW")));
        ASSERT_TRUE(set_ && get);
        wchar_t name[512];
        DWORD size = 512;
        if (get(name, &size)) {
            previous_ = name;
        }
        std::wstring wide = platform::win::widen(queue);
        ASSERT_TRUE(set_(wide.c_str()))
            << "Wine does not know the queue " << queue
            << ": another Wine program of the prefix ran while the test began";
        size = 512;
        ASSERT_TRUE(get(name, &size));
        ASSERT_EQ(std::wstring(name), wide);
    }
    ~DefaultPrinter() {
        if (set_ && !previous_.empty()) {
            set_(previous_.c_str());
        }
    }

private:
    decltype(&SetDefaultPrinterW) set_ = nullptr;
    std::wstring previous_;
};

class WinePrinting : public ::testing::Test {
protected:
    void SetUp() override {
        if (!queues->unusable.empty()) {
            GTEST_SKIP() << queues->unusable;
        }
        capture_ = queues->capture;
        takeJobs();
        defaultPrinter_.make(queues->captureQueue);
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

    // Forgets the jobs that reached the backend so far.
    void takeJobs() {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(capture_, ignored)) {
            std::filesystem::remove(entry.path(), ignored);
        }
    }

    std::string capture_;
    DefaultPrinter defaultPrinter_;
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

// The cups-pdf queue, the default printer of the prefix.
class WinePdfPrinting : public ::testing::Test {
protected:
    void SetUp() override {
        if (!queues->unusable.empty()) {
            GTEST_SKIP() << queues->unusable;
        }
        if (!queues->pdfUnusable.empty()) {
            GTEST_SKIP() << queues->pdfUnusable;
        }
        out_ = queues->pdfOut;
        defaultPrinter_.make(queues->pdfQueue);
    }

    // The PDF file of the next finished job.
    std::string nextPdf() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        std::error_code ignored;
        while (std::chrono::steady_clock::now() < deadline) {
            for (const auto& entry : std::filesystem::directory_iterator(out_, ignored)) {
                std::string name = entry.path().filename().string();
                if (entry.path().extension() == ".pdf" && !taken_.count(name) &&
                    trimmed(runLinux("lpstat -o " + queues->pdfQueue).out).empty()) {
                    taken_.insert(name);
                    return out_ + "\\" + name;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return "";
    }

    std::string out_;
    std::set<std::string> taken_;
    DefaultPrinter defaultPrinter_;
};

// Every sheet of a job holds its page: as many sheets as the headers' "of M"
// say, and text on each, for upright pages and turned ones.
TEST_F(WinePdfPrinting, EverySheetHoldsAPage) {
    for (std::size_t nameLength : {12, 120}) {
        SCOPED_TRACE("names of " + std::to_string(nameLength) + " characters");
        TempDir work;
        std::string tree = work.str() + "\\Listed";
        std::filesystem::create_directory(tree);
        for (int i = 0; i < 150; ++i) {
            std::string number = std::to_string(1000 + i);
            writeUtf8(tree + "\\" + std::string(nameLength - number.size(), 'n') + number, "x");
        }
        std::string listing = work.str() + "\\PrintDirectory.txt";
        std::string dirLine = "dir \"" + tree + "\" /O:G /V /L ";
        RunResult run = testing::runScript(
            work, dirLine + "> \"" + listing + "\"\r\n" + dirLine + "> lpt1:\r\n", {});
        ASSERT_EQ(run.err, "");
        std::string pdf = nextPdf();
        ASSERT_FALSE(pdf.empty()) << "cups-pdf wrote no PDF file in time";
        const std::size_t pages = pagesOfListing(readUtf8(listing), "Sorvane listing of " + tree);
        ASSERT_GE(pages, 2u);
        std::string file = shellWord(unixPath(pdf));
        RunResult info = runLinux("pdfinfo " + file + " | sed -n 's/^Pages: *//p'");
        EXPECT_EQ(trimmed(info.out), std::to_string(pages)) << "one sheet for each page";
        for (std::size_t page = 1; page <= pages; ++page) {
            std::string n = std::to_string(page);
            RunResult text = runLinux("pdftotext -f " + n + " -l " + n + " " + file +
                                      " - | tr -d '[:space:]' | wc -c");
            EXPECT_GT(std::atoi(text.out.c_str()), 100) << "page " << page << " is blank";
        }
    }
}

} // namespace
} // namespace sorvane::cmd
