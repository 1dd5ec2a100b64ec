// Printing streams the listing: the interpreter prints under the address
// space it needs to write the listing for viewing (prlimit), to a raw queue
// of the test's own that captures each job (capturing_queue.h).
#include "interpreter/printing/capturing_queue.h"
#include "interpreter/printing/printer.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <string_view>
#include <sys/stat.h>

namespace sorvane::cmd {
namespace {

using test::TempDir;
using testing::CapturingQueue;
using testing::Job;
using testing::readFile;
using testing::readPrinted;
using testing::runCommand;
using testing::RunResult;
using testing::withoutFreeBytes;

// A run of the interpreter under a limit of its address space, as
// `prlimit --as` sets it, printing to the test's queue.
RunResult runLimited(const std::string& script, std::size_t megabytes,
                     const std::map<std::string, std::string>& queue) {
    std::vector<std::string> argv = {
        "env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "TZ=UTC", "LC_ALL=C.UTF-8"};
    for (const auto& [name, value] : queue) {
        argv.push_back(name + "=" + value);
    }
    for (const std::string& word :
         {std::string("prlimit"), "--as=" + std::to_string(megabytes << 20),
          testing::interpreterPath(), script}) {
        argv.push_back(word);
    }
    return runCommand(argv);
}

// Printing streams the listing: a listing of 60,000 entries, a copied file of
// 24 MB whose last line runs 8 MB without a line end, and a line half as long
// as the limit, print whole
// under the smallest limit of the address space at which the listing can be
// written for viewing, give or take the 16 MiB by which that varies from run
// to run (the threads that read folders ahead).
TEST_F(CapturingQueue, PrintingNeedsNoMoreMemoryThanViewing) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's shadow memory takes more address space than any limit "
                    "here allows; the build without it runs this test";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "AddressSanitizer's shadow memory takes more address space than any limit "
                    "here allows; the build without it runs this test";
#endif
#endif
    if (runCommand({"prlimit", "--version"}).exitCode != 0) {
        GTEST_SKIP() << "prlimit (util-linux) is not installed";
    }
    TempDir work;
    std::string many = work / "Many";
    ::mkdir(many.c_str(), 0755);
    for (int i = 0; i < 60000; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "/an-entry-with-a-name-of-some-length-%06d.txt", i);
        testing::writeFile(many + name, "");
    }
    std::string listing = work / "PrintDirectory.txt";
    std::string dirLine = "dir \"" + many + "\" /O:GN /V /L ";
    testing::writeFile(work / "view.bat", dirLine + "> \"" + listing + "\"\r\n");
    std::size_t limit = 0;
    for (std::size_t megabytes : {32, 48, 64, 96, 128, 192, 256}) {
        if (runLimited(work / "view.bat", megabytes, {}).exitCode == 0) {
            limit = megabytes;
            break;
        }
    }
    ASSERT_NE(limit, 0u) << "the listing cannot be written even in 256 MiB";
    limit += 16;
    const std::string expected = readFile(listing);

    std::string big = work / "big.txt";
    {
        std::ofstream out(big, std::ios::binary);
        while (static_cast<std::size_t>(out.tellp()) < (16u << 20)) {
            out << expected;
        }
        out << std::string(8u << 20, 'x');
    }
    testing::writeFile(work / "print.bat", dirLine + "> lpt1:\r\n");
    testing::writeFile(work / "copy.bat", "copy \"" + big + "\" lpt1:\r\n");
    SCOPED_TRACE("address space limited to " + std::to_string(limit) + " MiB");
    RunResult printed = runLimited(work / "print.bat", limit, toQueue());
    EXPECT_EQ(printed.exitCode, 0) << printed.err;
    Job job;
    ASSERT_TRUE(nextJob(job)) << "the listing never reached the device";
    EXPECT_EQ(withoutFreeBytes(readPrinted(job.data).body), withoutFreeBytes(expected));

    RunResult copied = runLimited(work / "copy.bat", limit, toQueue());
    EXPECT_EQ(copied.exitCode, 0) << copied.err;
    ASSERT_TRUE(nextJob(job)) << "the copy never reached the device";
    // Every line of the file is there, the long one in indented pieces.
    std::string body = readPrinted(job.data).body;
    std::string joined;
    joined.reserve(body.size());
    std::size_t pieces = 0;
    for (std::size_t start = 0; start < body.size();) {
        std::size_t end = body.find('\n', start);
        std::string_view line(body.data() + start, end - start);
        if (line.starts_with("    x")) {
            joined.pop_back(); // the line goes on
            line.remove_prefix(kContinuationIndent);
            ++pieces;
        }
        joined.append(line);
        joined += '\n';
        start = end + 1;
    }
    EXPECT_GT(pieces, (8u << 20) / 170);
    const std::string file = readFile(big);
    EXPECT_EQ(joined.size(), file.size() + 1);
    EXPECT_TRUE(joined == file + "\n") << "the copy prints the file's lines unchanged";

    // A line longer than the limit itself is never held whole either.
    const std::size_t longLine = limit << 19; // half the limit
    std::string longest = work / "line.txt";
    {
        std::ofstream out(longest, std::ios::binary);
        const std::string piece(1 << 20, 'x');
        for (std::size_t i = 0; i < longLine >> 20; ++i) {
            out << piece;
        }
    }
    testing::writeFile(work / "line.bat", "copy \"" + longest + "\" lpt1:\r\n");
    RunResult line = runLimited(work / "line.bat", limit, toQueue());
    EXPECT_EQ(line.exitCode, 0) << line.err;
    ASSERT_TRUE(nextJob(job)) << "the long line never reached the device";
    std::size_t continued = 0;
    for (std::size_t at = job.data.find("\n    x"); at != std::string::npos;
         at = job.data.find("\n    x", at + 1)) {
        ++continued;
    }
    const std::size_t columns = columnsOf(pageLayoutFor(longLine));
    EXPECT_EQ(continued, (longLine - columns + columns - kContinuationIndent - 1) /
                             (columns - kContinuationIndent));
    EXPECT_GT(job.data.size(), longLine);
}

} // namespace
} // namespace sorvane::cmd
