// Printing through a real CUPS server to a cups-pdf queue of the test's own
// (root only: its settings live beside the spooler's), named through LPDEST
// and PRINTER in the environment of the interpreter, so the machine's default
// printer is never touched. It renders real pages, counted with pdfinfo and
// looked at with pdftoppm: every entry on one line, every sheet holding its
// page, inside the margins, turned for long lines, in a font that has the
// names' characters.
#include "interpreter/printing/printer.h"
#include "testing/cmd_test_support.h"
#include "testing/cups_queue.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace sorvane::cmd {
namespace {

using test::TempDir;
using testing::readFile;
using testing::refused;
using testing::runCommand;
using testing::RunResult;
using testing::trimmed;

// Pages are drawn at 144 dots an inch: half an inch is 72 dots.
constexpr int kDotsPerInch = 144;
constexpr int kMargin = kDotsPerInch / 2;

// A grey picture from pdftoppm (PGM).
struct Picture {
    int width = 0;
    int height = 0;
    std::string pixels;
    bool ink(int x, int y) const {
        return static_cast<unsigned char>(pixels[static_cast<std::size_t>(y) * width + x]) < 128;
    }
};

Picture readPgm(const std::string& path) {
    std::istringstream in(readFile(path));
    std::string magic;
    int maximum = 0;
    Picture picture;
    in >> magic >> picture.width >> picture.height >> maximum;
    in.get();
    picture.pixels.assign(std::istreambuf_iterator<char>(in), {});
    if (magic != "P5" || maximum != 255 ||
        picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height) {
        return {};
    }
    return picture;
}

// A cups-pdf queue of the test's own: its settings file names the test's
// folder as the place for the PDF files.
class PdfQueue : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "a cups-pdf queue of the test's own needs a settings file in the "
                            "spooler's folder, which only root may write";
        }
        if (std::string why = testing::spoolerUnreachable(); !why.empty()) {
            GTEST_SKIP() << why;
        }
        for (const char* needed : {"/usr/lib/cups/backend/cups-pdf", "/usr/bin/pdfinfo",
                                   "/usr/bin/pdftoppm", testing::kCupsPdfPpd}) {
            if (::access(needed, F_OK) != 0) {
                GTEST_SKIP() << needed << " is missing (printer-driver-cups-pdf, poppler-utils)";
            }
        }
        std::string instance = "sorvanetest" + std::to_string(::getpid());
        queue_ = instance;
        cups_ = std::make_unique<testing::CupsQueue>(queue_);
        ::chmod(folder_.str().c_str(), 0755);
        out_ = folder_ / "pdf";
        std::string device;
        if (testing::cupsPdfConfined()) {
            // AppArmor lets cups-pdf read only its one settings file: that
            // one is used for the test, and put back byte for byte after it.
            testing::makeSpoolerFolder(out_);
            savedSettings_ = readFile(kSharedSettings);
            struct stat info {};
            ASSERT_EQ(::stat(kSharedSettings, &info), 0) << kSharedSettings;
            savedMode_ = info.st_mode & 07777;
            savedOwner_ = info.st_uid;
            savedGroup_ = info.st_gid;
            sharedChanged_ = true;
            device = "cups-pdf:/";
            std::ofstream settings(kSharedSettings, std::ios::trunc);
            settings << "Out " << out_ << "\nAnonDirName " << out_ << "\n";
        } else {
            device = cups_->pdfDevice(out_, "Log " + folder_.str() + "\n");
        }
        RunResult added = cups_->add(device, testing::kCupsPdfPpd);
        if (refused(added)) {
            GTEST_SKIP() << "the print spooler does not let us add a queue: " << added.out;
        }
        ASSERT_EQ(added.exitCode, 0) << added.out;
    }

    void TearDown() override {
        cups_.reset();
        if (sharedChanged_) {
            testing::writeFile(kSharedSettings, savedSettings_);
            ::chown(kSharedSettings, savedOwner_, savedGroup_);
            ::chmod(kSharedSettings, savedMode_);
        }
    }

    std::map<std::string, std::string> toQueue() const {
        return {{"LPDEST", queue_}, {"PRINTER", queue_}};
    }

    // The PDF files of `count` finished jobs, oldest first.
    std::vector<std::string> finishedPdfs(std::size_t count) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (std::chrono::steady_clock::now() < deadline) {
            RunResult pending = runCommand({"lpstat", "-o", queue_});
            std::vector<std::string> found;
            for (const auto& entry : std::filesystem::directory_iterator(out_)) {
                if (entry.path().extension() == ".pdf") {
                    found.push_back(entry.path().string());
                }
            }
            if (trimmed(pending.out).empty() && found.size() >= count) {
                // cups-pdf names the files "<title>-job_<id>.pdf".
                auto job = [](const std::string& path) {
                    return std::stol(path.substr(path.rfind("job_") + 4));
                };
                std::sort(found.begin(), found.end(),
                          [&](const auto& a, const auto& b) { return job(a) < job(b); });
                return found;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return {};
    }

    static std::string pdfInfo(const std::string& pdf, const std::string& field) {
        RunResult info = runCommand({"pdfinfo", pdf});
        std::smatch match;
        std::regex line(field + ":\\s+([^\\n]*)");
        return std::regex_search(info.out, match, line) ? std::string(match[1]) : "";
    }

    // Each page of the PDF as a grey picture.
    std::vector<Picture> pages(const std::string& pdf) {
        std::string base = folder_ / ("page" + std::to_string(++rendered_));
        RunResult drawn =
            runCommand({"pdftoppm", "-gray", "-r", std::to_string(kDotsPerInch), pdf, base});
        EXPECT_EQ(drawn.exitCode, 0) << drawn.err;
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.str())) {
            std::string name = entry.path().string();
            if (name.rfind(base + "-", 0) == 0) {
                files.push_back(name);
            }
        }
        std::sort(files.begin(), files.end());
        std::vector<Picture> result;
        for (const std::string& file : files) {
            result.push_back(readPgm(file));
        }
        return result;
    }

    static constexpr const char* kSharedSettings = "/etc/cups/cups-pdf.conf";
    std::string savedSettings_;
    mode_t savedMode_ = 0644;
    uid_t savedOwner_ = 0;
    gid_t savedGroup_ = 0;
    bool sharedChanged_ = false;
    TempDir folder_;
    std::string queue_;
    std::unique_ptr<testing::CupsQueue> cups_;
    std::string out_;
    int rendered_ = 0;
};

// Where the runs of ink begin down a page's rows (text lines of an upright
// page) or across its columns (text lines of a turned one).
std::vector<int> inkRunStarts(const Picture& page, bool rows) {
    std::vector<int> starts;
    bool inRun = false;
    int outer = rows ? page.height : page.width;
    int inner = rows ? page.width : page.height;
    for (int i = 0; i < outer; ++i) {
        bool any = false;
        for (int j = 0; j < inner && !any; ++j) {
            any = rows ? page.ink(j, i) : page.ink(i, j);
        }
        if (any && !inRun) {
            starts.push_back(i);
        }
        inRun = any;
    }
    return starts;
}

int inkRuns(const Picture& page, bool rows) {
    return static_cast<int>(inkRunStarts(page, rows).size());
}

// The usual distance from one run to the next.
int runPitch(const Picture& page, bool rows) {
    std::vector<int> starts = inkRunStarts(page, rows);
    std::vector<int> steps;
    for (std::size_t i = 1; i < starts.size(); ++i) {
        steps.push_back(starts[i] - starts[i - 1]);
    }
    if (steps.empty()) {
        return 0;
    }
    std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
    return steps[steps.size() / 2];
}

// Text running across the paper's width: down the rows the runs of ink are
// its lines, across the columns its characters of a fixed width; with 10
// characters to 6 lines an inch, lines lie further apart than characters.
bool upright(const Picture& page) {
    return runPitch(page, true) > runPitch(page, false);
}

// The box holding all ink of a page, and the rightmost ink below the header.
struct Ink {
    int left = -1;
    int top = -1;
    int right = -1;
    int bottom = -1;
    int rightBelowHeader = -1;
};

Ink inkOf(const Picture& page) {
    Ink ink;
    for (int y = 0; y < page.height; ++y) {
        for (int x = 0; x < page.width; ++x) {
            if (!page.ink(x, y)) {
                continue;
            }
            ink.left = ink.left < 0 ? x : std::min(ink.left, x);
            ink.top = ink.top < 0 ? y : ink.top;
            ink.right = std::max(ink.right, x);
            ink.bottom = y;
            if (y > 3 * kMargin) {
                ink.rightBelowHeader = std::max(ink.rightBelowHeader, x);
            }
        }
    }
    return ink;
}

// Nothing is drawn in the half-inch margins.
void expectInsideMargins(const Picture& page, const Ink& ink) {
    EXPECT_GE(ink.left, kMargin - 2);
    EXPECT_GE(ink.top, kMargin - 2);
    EXPECT_LE(ink.right, page.width - kMargin + 2);
    EXPECT_LE(ink.bottom, page.height - kMargin + 2);
}

// A default listing (directories first, verbose, lower case) of 150 files
// prints every entry on one line: two pages with a header each, the lines
// using the width of the page and staying inside its margins. The previous
// report printed again comes out the same.
TEST_F(PdfQueue, EveryEntryPrintsOnOneLine) {
    TempDir work;
    std::string tree = work / "Projects";
    ::mkdir(tree.c_str(), 0755);
    for (int i = 0; i < 150; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "/report-%03d.txt", i);
        testing::writeFile(tree + name, std::string(static_cast<std::size_t>(i) * 10, 'x'));
    }
    std::string listing = work / "PrintDirectory.txt";
    std::string dirLine = "dir \"" + tree + "\" /O:GN    /V /L ";
    RunResult run = testing::runScript(work,
                                       dirLine + "  > lpt1:\r\n" + dirLine + "  > \"" + listing +
                                           "\"\r\n" + "copy \"" + listing + "\" lpt1:\r\n",
                                       toQueue());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::size_t longest = 0;
    int filled = 0; // lines holding any character
    std::istringstream lines(readFile(listing));
    for (std::string line; std::getline(lines, line);) {
        longest = std::max(longest, line.size());
        filled += line.find_first_not_of(" \r") != std::string::npos;
    }
    ASSERT_GT(longest, 80u) << "the verbose lines run past 80 columns";

    std::vector<std::string> pdfs = finishedPdfs(2);
    ASSERT_EQ(pdfs.size(), 2u) << "cups-pdf wrote no PDF files in time";
    for (const std::string& pdf : pdfs) {
        SCOPED_TRACE(pdf);
        // 160 lines wrapped in two would need 5 pages at this size, and 5 at
        // the usual one.
        int pageCount = std::stoi("0" + pdfInfo(pdf, "Pages"));
        EXPECT_GE(pageCount, 2);
        EXPECT_LE(pageCount, 3);
        std::vector<Picture> drawn = pages(pdf);
        ASSERT_EQ(drawn.size(), static_cast<std::size_t>(pageCount));
        int printedLines = 0;
        for (const Picture& page : drawn) {
            ASSERT_GT(page.width, 0);
            EXPECT_TRUE(upright(page)) << "the text runs across an upright page";
            // Every page: the header's title and time lines, then its part of
            // the listing.
            printedLines += inkRuns(page, true) - 2;
            Ink ink = inkOf(page);
            expectInsideMargins(page, ink);
            if (&page == &drawn.front()) {
                EXPECT_GT(ink.rightBelowHeader, page.width * 3 / 4)
                    << "the type is not smaller than needed";
            }
        }
        EXPECT_EQ(printedLines, filled) << "every entry prints on one line";
    }
}

// The pages that paginate() makes of a listing file for the printer: the
// "of M" of their headers.
std::size_t pagesOfListing(const std::string& listing, const std::string& title) {
    const std::string text = readFile(listing);
    const std::string printed = paginate(text, title, pageLayoutFor(longestLine(text)), "now");
    return static_cast<std::size_t>(std::count(printed.begin(), printed.end(), '\f')) + 1;
}

// Every sheet of a job holds its page: as many sheets as the headers' "of M"
// say and none blank, on A4 and on Letter, for upright pages (short lines)
// and turned ones (the long lines of a verbose listing of long names).
TEST_F(PdfQueue, EverySheetHoldsAPage) {
    struct Case {
        const char* name;
        int entries;
        std::size_t nameLength;
        const char* switches;
        bool turned;
    };
    std::size_t jobs = 0;
    for (const char* paper : {"A4", "Letter"}) {
        RunResult set =
            runCommand({"lpadmin", "-p", queue_, "-o", std::string("PageSize=") + paper});
        ASSERT_EQ(set.exitCode, 0) << set.err;
        for (const Case& c : {Case{"upright", 150, 12, "/O:N /B", false},
                              Case{"turned", 150, 100, "/O:G /V /L", true}}) {
            SCOPED_TRACE(std::string(paper) + ", " + c.name);
            TempDir work;
            std::string tree = work / "Listed";
            ::mkdir(tree.c_str(), 0755);
            for (int i = 0; i < c.entries; ++i) {
                std::string number = std::to_string(1000 + i);
                testing::writeFile(
                    tree + "/" + std::string(c.nameLength - number.size(), 'n') + number, "x");
            }
            std::string listing = work / "PrintDirectory.txt";
            std::string dirLine = "dir \"" + tree + "\" " + c.switches;
            RunResult run = testing::runScript(
                work, dirLine + " > \"" + listing + "\"\r\n" + dirLine + " > lpt1:\r\n", toQueue());
            ASSERT_EQ(run.exitCode, 0) << run.err;
            std::vector<std::string> pdfs = finishedPdfs(++jobs);
            ASSERT_EQ(pdfs.size(), jobs) << "cups-pdf wrote no PDF file in time";
            const std::size_t pagesSaid = pagesOfListing(listing, "Sorvane listing of " + tree);
            ASSERT_GE(pagesSaid, 3u);
            EXPECT_EQ(pdfInfo(pdfs.back(), "Pages"), std::to_string(pagesSaid))
                << "one sheet for each page";
            std::vector<Picture> drawn = pages(pdfs.back());
            ASSERT_EQ(drawn.size(), pagesSaid);
            for (const Picture& page : drawn) {
                ASSERT_GT(page.width, 0);
                EXPECT_GT(inkRuns(page, true), 2) << "no blank sheet";
                EXPECT_EQ(upright(page), !c.turned);
                expectInsideMargins(page, inkOf(page));
            }
        }
    }
}

// The glyph of an East Asian character: its box of two cells on the line that
// begins at the row `top`, from the first ink of that line.
struct Glyphs {
    int left = -1;
    int width = 0;
    int top = 0;
    int height = 0;
};

// How many pixels differ between the two glyphs side by side at `at`.
int differences(const Picture& page, const Glyphs& at) {
    int different = 0;
    for (int y = at.top; y < at.top + at.height; ++y) {
        for (int x = at.left; x < at.left + at.width; ++x) {
            different += page.ink(x, y) != page.ink(x + at.width, y);
        }
    }
    return different;
}

// A name in a script that the usual monospace font lacks prints in a font
// that has it, as on the screen: the two characters of 東京 come out as two
// different glyphs, not as the same empty box twice.
TEST_F(PdfQueue, EastAsianNamesPrintInAFontThatHasThem) {
    RunResult fonts = runCommand({"fc-list", ":lang=zh-cn", "family"});
    if (fonts.out.find("AR PL UMing") == std::string::npos) {
        GTEST_SKIP() << "the spooler's text printing draws Chinese characters with AR PL UMing "
                        "(fonts-arphic-uming), which is not installed";
    }
    TempDir work;
    std::string tree = work / "Names";
    ::mkdir(tree.c_str(), 0755);
    testing::writeFile(tree + "/\xe6\x9d\xb1\xe4\xba\xac", "x"); // 東京
    RunResult run = testing::runScript(work, "dir \"" + tree + "\" /B > lpt1:\r\n", toQueue());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> pdfs = finishedPdfs(1);
    ASSERT_EQ(pdfs.size(), 1u) << "cups-pdf wrote no PDF file in time";
    std::vector<Picture> drawn = pages(pdfs[0]);
    ASSERT_EQ(drawn.size(), 1u);
    const Picture& page = drawn[0];
    // The lines with ink: the title, the time, the name.
    std::vector<int> rows = inkRunStarts(page, true);
    ASSERT_EQ(rows.size(), 3u);
    Glyphs name;
    name.top = rows[2];
    name.height = kDotsPerInch / 6;     // a line at 6 lines an inch
    name.width = 2 * kDotsPerInch / 10; // two cells at 10 characters an inch
    for (int x = 0; x < page.width && name.left < 0; ++x) {
        for (int y = name.top; y < name.top + name.height; ++y) {
            if (page.ink(x, y)) {
                name.left = x;
                break;
            }
        }
    }
    ASSERT_GE(name.left, 0);
    int ink = 0;
    for (int y = name.top; y < name.top + name.height; ++y) {
        for (int x = name.left; x < name.left + 2 * name.width; ++x) {
            ink += page.ink(x, y);
        }
    }
    EXPECT_GT(ink, 100);
    EXPECT_GT(differences(page, name), ink / 4) << "two glyphs, not two boxes";
}

// Lines too long for small type on an upright page print on a turned one.
TEST_F(PdfQueue, LongLinesTurnThePage) {
    TempDir work;
    std::string tree = work / "Deep";
    ::mkdir(tree.c_str(), 0755);
    for (int i = 0; i < 20; ++i) {
        testing::writeFile(tree + "/" + std::string(80, 'a' + i % 26) + ".txt", "x");
    }
    RunResult run =
        testing::runScript(work, "dir \"" + tree + "\" /O:GN    /V /L   > lpt1:\r\n", toQueue());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> pdfs = finishedPdfs(1);
    ASSERT_EQ(pdfs.size(), 1u) << "cups-pdf wrote no PDF file in time";
    EXPECT_EQ(pdfInfo(pdfs[0], "Pages"), "1");
    std::vector<Picture> drawn = pages(pdfs[0]);
    ASSERT_EQ(drawn.size(), 1u);
    // The paper stays as it is in the printer; the text runs along it.
    EXPECT_FALSE(upright(drawn[0])) << "the page is turned";
    expectInsideMargins(drawn[0], inkOf(drawn[0]));
}

} // namespace
} // namespace sorvane::cmd
