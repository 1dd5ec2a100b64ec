// What the user is told of the printer's state: a paused printer holds the
// job (a raw queue of the test's own, capturing_queue.h), and a print
// service out of reach, a queue that is not there and no spooler at all are
// problems of the run.
#include "interpreter/printing/capturing_queue.h"
#include "platform/process.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sorvane::cmd {
namespace {

using test::TempDir;
using testing::CapturingQueue;
using testing::Job;
using testing::readPrinted;
using testing::refused;
using testing::runCommand;
using testing::RunResult;

// Both ways to the printer are driven here, a redirected `dir` and a `copy`. lp accepts a job for
// a stopped queue and ends with 0, so spool() returns no problem and fills *notice from the state
// destinationState() read beforehand.
TEST_F(CapturingQueue, AJobForAPausedPrinterWaitsThereAndTheUserIsTold) {
    RunResult paused = runCommand({"cupsdisable", queue_});
    // This has to come before the assertion on the exit code: a spooler that denies the pause
    // skips the test instead of failing it.
    if (refused(paused)) {
        GTEST_SKIP() << "the print spooler does not let us pause our queue: " << paused.err;
    }
    ASSERT_EQ(paused.exitCode, 0) << paused.err;
    TempDir work;
    const std::string previous = work / "PrintDirectory.txt";
    testing::writeFile(previous, "the previous report\n");
    RunResult run = testing::runScript(
        work, "dir \"" + work.str() + "\" /B > LPT1:\r\ncopy \"" + previous + "\" lpt1:\r\n",
        toQueue());
    const std::string waits = " waits at the printer " + queue_ +
                              ", which is paused: it prints when the printer is "
                              "resumed.\n";
    EXPECT_EQ(run.err, "\"Sorvane listing of " + work.str() + "\"" + waits +
                           "\"Sorvane listing PrintDirectory.txt\"" + waits);
    // The `dir` output went to the printer, so only the line of `copy` is left, and a held job
    // still counts as copied.
    EXPECT_EQ(run.out, "        1 file(s) copied.\n");
    // The run ends with 1 even though the spooler took both jobs.
    EXPECT_EQ(run.exitCode, 1);
    // Held, not lost: both print once the printer is resumed.
    EXPECT_NE(runCommand({"lpstat", "-o", queue_}).out, "");
    ASSERT_EQ(runCommand({"cupsenable", queue_}).exitCode, 0);
    Job first;
    Job second;
    ASSERT_TRUE(nextJob(first));
    ASSERT_TRUE(nextJob(second));
    EXPECT_NE(readPrinted(second.data).body.find("the previous report"), std::string::npos)
        << second.data;
}

TEST(Printing, APrintServiceThatCannotBeReachedIsSaidSo) {
    if (!platform::findProgram("lp")) {
        GTEST_SKIP() << "lp is not installed";
    }
    // A port of 127.0.0.1 that nothing listens on.
    int port = 0;
    {
        // Binding to port 0 lets the kernel pick a free port, which getsockname() reads back. The
        // socket never listens, so once it is closed a connection to that port is refused. If a
        // call fails, port stays 0 and the assertion below stops the test.
        int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            port = ntohs(address.sin_port);
        }
        ::close(s);
    }
    ASSERT_NE(port, 0);
    TempDir work;
    const std::string server = "127.0.0.1:" + std::to_string(port);
    RunResult run = testing::runScript(work, "dir \"" + work.str() + "\" /B > LPT1:\r\n",
                                       {{"CUPS_SERVER", server},
                                        {"LPDEST", "sorvane-test-unreached"},
                                        {"PRINTER", "sorvane-test-unreached"}});
    EXPECT_EQ(run.err, "Cannot print \"Sorvane listing of " + work.str() +
                           "\": the print service cannot be reached (CUPS at " + server + ")\n");
    EXPECT_EQ(run.exitCode, 1);
}

// The reason after the title is lp's own wording, so only the start of the message is compared:
// rfind() with position 0 matches nowhere but at the beginning.
TEST(Printing, AJobToAQueueThatIsNotThereIsAProblem) {
    TempDir work;
    std::string queue = "sorvane-no-such-queue-" + std::to_string(::getpid());
    RunResult run = testing::runScript(work, "dir \"" + work.str() + "\" /B > LPT1:\r\n",
                                       {{"LPDEST", queue}, {"PRINTER", queue}});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.rfind("Cannot print \"Sorvane listing of " + work.str() + "\": ", 0), 0u)
        << run.err;
}

TEST(Printing, NoSpoolerIsAProblem) {
    TempDir work;
    testing::writeFile(work / "listing.txt", "x\n");
    // PATH names a folder the test never creates, so lp is not found and spool() returns before it
    // asks the print service anything. The expected title is the path as given, unlike the listing
    // title PrintDirectory.txt gets above.
    RunResult run = testing::runScript(work, "copy \"" + work.str() + "/listing.txt\" lpt1:\r\n",
                                       {{"PATH", work / "empty-path"}});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "Cannot print \"" + work.str() + "/listing.txt" +
                           "\": no printer: the print spooler's command lp is not installed\n");
    // A copy that could not be printed must not report "1 file(s) copied."
    EXPECT_EQ(run.out, "");
}

} // namespace
} // namespace sorvane::cmd
