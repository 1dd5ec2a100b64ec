// Printing through a real CUPS server, to a raw queue of the test's own that
// captures each job (capturing_queue.h): what reaches the printer, line for
// line, below page headers titled, numbered and dated as the listing, and in
// type that fits the longest line.
#include "interpreter/printing/capturing_queue.h"
#include "interpreter/printing/printer.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <sys/stat.h>

namespace sorvane::cmd {
namespace {

using test::TempDir;
using testing::CapturingQueue;
using testing::Job;
using testing::layoutWords;
using testing::optionValue;
using testing::optionWords;
using testing::Printed;
using testing::readFile;
using testing::readPrinted;
using testing::runCommand;
using testing::RunResult;
using testing::withoutFreeBytes;

TEST_F(CapturingQueue, ListingsAndCopiesReachThePrinterLineForLine) {
    TempDir work;
    std::string tree = work / "Tree";
    ::mkdir(tree.c_str(), 0755);
    testing::writeFile(tree + "/a.txt", "alpha\n");
    testing::writeFile(tree + "/B.log", std::string(5000, 'b'));
    std::string listing = work / "PrintDirectory.txt";
    std::string dirLine = "dir \"" + tree + "\" /O:GN    /V /L ";

    RunResult run = testing::runScript(work,
                                       dirLine + "  > \"" + listing + "\"\r\n" + dirLine +
                                           "  > lpt1:\r\n"
                                           "copy \"" +
                                           listing + "\" lpt1:\r\n",
                                       toQueue());
    ASSERT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "        1 file(s) copied.\n");
    std::string expected = readFile(listing);
    ASSERT_NE(expected.find(" Directory of " + tree + "\n"), std::string::npos);

    Job listed, copied;
    ASSERT_TRUE(nextJob(listed)) << "the listing never reached the device";
    ASSERT_TRUE(nextJob(copied)) << "the copied file never reached the device";
    EXPECT_EQ(readFile(listing), expected) << "the copy leaves the file unchanged";

    // Every line of the listing, in its order, below page headers naming the
    // folder, the page and the time of printing.
    Printed fromListing = readPrinted(listed.data);
    Printed fromCopy = readPrinted(copied.data);
    EXPECT_EQ(withoutFreeBytes(fromListing.body), withoutFreeBytes(expected));
    EXPECT_EQ(fromCopy.body, expected) << "the copy prints the file's lines unchanged";
    ASSERT_EQ(fromListing.headers.size(), 1u);
    ASSERT_EQ(fromCopy.headers.size(), 1u);
    EXPECT_EQ(fromListing.headers[0].rfind("Sorvane listing of " + tree + " ", 0), 0u)
        << fromListing.headers[0];
    EXPECT_TRUE(fromListing.headers[0].ends_with(" Page 1 of 1")) << fromListing.headers[0];
    // The previous report is titled with the folder its heading names.
    EXPECT_EQ(fromCopy.headers[0].rfind("Sorvane listing of " + tree + " ", 0), 0u)
        << fromCopy.headers[0];
    // Dated as the listing's entries are (the C locale's formats here).
    EXPECT_TRUE(
        std::regex_match(fromListing.dates[0],
                         std::regex("Printed [0-9]{2}/[0-9]{2}/[0-9]{4} [0-9]{2}:[0-9]{2} [AP]M")))
        << fromListing.dates[0];
    if (knowsTitleAndOptions()) {
        EXPECT_EQ(listed.title, "Sorvane listing of " + tree);
        EXPECT_EQ(copied.title, "Sorvane listing of " + tree);
        // Both print the same way.
        EXPECT_EQ(layoutWords(copied.options), layoutWords(listed.options));
        EXPECT_FALSE(layoutWords(listed.options).empty()) << listed.options;
    }
}

// The digits of a text as "9", to compare the shapes of dates.
std::string shapeOf(const std::string& text) {
    return std::regex_replace(text, std::regex("[0-9]"), "9");
}

// The header's date and time follow the locale, as the listing's own dates
// and times do: the same formats for the entries and for the header.
TEST_F(CapturingQueue, TheHeaderIsDatedAsTheListing) {
    TempDir base;
    std::string locales = base / "locales";
    ::mkdir(locales.c_str(), 0755);
    RunResult made =
        runCommand({"localedef", "-i", "de_DE", "-f", "UTF-8", locales + "/de_DE.UTF-8"});
    std::vector<std::map<std::string, std::string>> environments = {{{"LC_ALL", "C.UTF-8"}}};
    if (made.exitCode == 0) {
        // glibc keeps a locale it loads from LOCPATH in memory it never
        // frees, which a LeakSanitizer build would report as the run's fault.
        environments.push_back(
            {{"LOCPATH", locales}, {"LC_ALL", "de_DE.UTF-8"}, {"ASAN_OPTIONS", "detect_leaks=0"}});
    }
    std::string tree = base / "Dated";
    ::mkdir(tree.c_str(), 0755);
    testing::writeFile(tree + "/a.txt", "alpha\n");
    std::vector<std::string> shapes;
    for (auto environment : environments) {
        SCOPED_TRACE(environment["LC_ALL"]);
        environment.merge(toQueue());
        TempDir work;
        RunResult run =
            testing::runScript(work, "dir \"" + tree + "/a.txt\" > lpt1:\r\n", environment);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        Job job;
        ASSERT_TRUE(nextJob(job));
        Printed printed = readPrinted(job.data);
        ASSERT_EQ(printed.dates.size(), 1u);
        // The entry's line begins with its date, two blanks and its time.
        std::smatch entry;
        ASSERT_TRUE(std::regex_search(printed.body, entry,
                                      std::regex("\n([^ \n]+)  ([^\n]+?) +[0-9,.]+ a\\.txt")))
            << printed.body;
        EXPECT_EQ(shapeOf(printed.dates[0]),
                  shapeOf("Printed " + std::string(entry[1]) + " " + std::string(entry[2])));
        shapes.push_back(shapeOf(printed.dates[0]));
    }
    if (made.exitCode != 0) {
        GTEST_SKIP() << "checked for the C locale only: localedef cannot make de_DE.UTF-8: "
                     << made.err;
    }
    EXPECT_EQ(shapes[1], "Printed 99.99.9999 99:99");
}

// A long listing is printed in pages of whole lines, each with its header.
TEST_F(CapturingQueue, LongListingsHaveNumberedPages) {
    TempDir work;
    std::string many = work / "Many";
    ::mkdir(many.c_str(), 0755);
    for (int i = 0; i < 150; ++i) {
        testing::writeFile(many + "/file-" + std::to_string(i), "x");
    }
    std::string listing = work / "PrintDirectory.txt";
    std::string dirLine = "dir \"" + many + "\" /O:N /B ";
    RunResult run = testing::runScript(
        work, dirLine + "> \"" + listing + "\"\r\n" + dirLine + "> lpt1:\r\n", toQueue());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    Job job;
    ASSERT_TRUE(nextJob(job));
    Printed printed = readPrinted(job.data);
    std::string expected = readFile(listing);
    EXPECT_NE(printed.body.find("file-149\n"), std::string::npos);
    ASSERT_EQ(printed.headers.size(), 3u) << "150 lines at 57 a page";
    for (std::size_t page = 0; page < printed.headers.size(); ++page) {
        EXPECT_TRUE(printed.headers[page].ends_with(" Page " + std::to_string(page + 1) + " of 3"))
            << printed.headers[page];
    }
    EXPECT_EQ(printed.body, expected);
}

// The type follows the longest line of the job: the usual size for short
// lines, smaller for the long lines of verbose listings, and a turned page for
// lines too long for small type on an upright one.
TEST_F(CapturingQueue, TheTypeFitsTheLongestLine) {
    if (!knowsTitleAndOptions()) {
        GTEST_SKIP() << "the socket device of an ordinary user's queue does not see job options";
    }
    struct Case {
        std::size_t nameLength;
        const char* switches;
    };
    std::vector<Job> jobs;
    std::vector<std::size_t> longest;
    for (const Case& c : {Case{8, "/B"}, Case{20, "/V"}, Case{60, "/V"}, Case{120, "/V"}}) {
        TempDir work;
        std::string listed = work / "Listed";
        ::mkdir(listed.c_str(), 0755);
        testing::writeFile(listed + "/" + std::string(c.nameLength, 'n'), "x");
        std::string dirLine = "dir \"" + listed + "\" /O:N " + c.switches;
        RunResult run = testing::runScript(work,
                                           dirLine + " > lpt1:\r\n" + dirLine + " > \"" +
                                               work.str() + "/PrintDirectory.txt\"\r\n",
                                           toQueue());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        Job job;
        ASSERT_TRUE(nextJob(job));
        std::size_t most = 0;
        std::istringstream lines(readFile(work / "PrintDirectory.txt"));
        for (std::string line; std::getline(lines, line);) {
            most = std::max(most, line.size() - (line.empty() || line.back() != '\r' ? 0 : 1));
        }
        longest.push_back(most);
        jobs.push_back(job);
    }
    std::vector<int> cpi;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        auto words = optionWords(jobs[i].options);
        SCOPED_TRACE("longest line " + std::to_string(longest[i]) + ": " + jobs[i].options);
        for (const char* side : {"page-left", "page-right", "page-top", "page-bottom"}) {
            EXPECT_EQ(optionValue(words, side), "36");
        }
        ASSERT_FALSE(optionValue(words, "cpi").empty());
        cpi.push_back(std::stoi(optionValue(words, "cpi")));
        EXPECT_LE(cpi.back(), 17) << "type below 17 characters an inch is hard to read";
        // Upright and turned pages hold 7.26 and 10 inches of text; the page
        // turns only for lines that small type does not fit upright.
        bool turned = words.count("landscape") != 0;
        EXPECT_EQ(turned, longest[i] > static_cast<std::size_t>(7.26 * 17));
        double inches = turned ? 10 : 7.26;
        if (longest[i] <= 10 * 17) {
            EXPECT_GE(static_cast<std::size_t>(inches * cpi.back()), longest[i])
                << "the longest line must fit";
        } else {
            EXPECT_EQ(cpi.back(), 17) << "lines longer than that wrap at the smallest type";
        }
    }
    EXPECT_EQ(cpi[0], 10) << "short lines keep the usual type";
    EXPECT_GT(cpi[1], 10);
    EXPECT_EQ(layoutWords(jobs[2].options).count("landscape"), 1u) << jobs[2].options;
}

} // namespace
} // namespace sorvane::cmd
