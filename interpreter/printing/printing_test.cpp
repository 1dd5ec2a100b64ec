// Printing through a real CUPS server. Jobs go to queues of the test's own,
// named through LPDEST and PRINTER in the environment of the interpreter, so
// the machine's default printer is never touched:
// - a raw queue whose device captures what reached the "printer": as root a
//   backend script of the test's own that keeps each job's bytes, title and
//   options; for an ordinary user the spooler's socket device, sending the
//   bytes to a listener of the test on 127.0.0.1;
// - a cups-pdf queue (root only: its settings live beside the spooler's)
//   that renders real pages, counted with pdfinfo and looked at with pdftoppm.
#include "interpreter/printing/printer.h"
#include "interpreter/script/text.h"
#include "platform/process.h"
#include "testing/cmd_test_support.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <regex>
#include <set>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace sorvane::cmd {
namespace {

using test::TempDir;
using testing::readFile;
using testing::runCommand;
using testing::RunResult;

const char* kBackendFolder = "/usr/lib/cups/backend";

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

// Why printing through a queue of our own cannot be tried here; empty when
// it can.
std::string spoolerUnreachable() {
    RunResult scheduler = runCommand({"lpstat", "-r"});
    if (scheduler.exitCode != 0 || scheduler.out.find("scheduler is running") != 0) {
        return "no CUPS server can be reached (lpstat -r: " +
               trimmed(scheduler.out + scheduler.err) + ")";
    }
    return "";
}

bool refused(const RunResult& added) {
    // The spooler that answers may not let this user add queues (not in its
    // admin group), or may be another machine's, reached over the network.
    return added.exitCode != 0 && (added.err.find("Unauthorized") != std::string::npos ||
                                   added.err.find("Forbidden") != std::string::npos ||
                                   added.err.find("not authorized") != std::string::npos);
}

// Accepts connections on a port of 127.0.0.1; every connection is one job.
class JobListener {
public:
    JobListener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd_, 8) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            return;
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~JobListener() {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int port() const { return port_; }

    bool next(std::string& data, std::chrono::seconds wait) {
        std::unique_lock lock(mutex_);
        if (!arrived_.wait_for(lock, wait, [this] { return !jobs_.empty(); })) {
            return false;
        }
        data = jobs_.front();
        jobs_.erase(jobs_.begin());
        return true;
    }

private:
    void serve() {
        while (!stop_) {
            pollfd waiting{fd_, POLLIN, 0};
            if (::poll(&waiting, 1, 100) <= 0) {
                continue;
            }
            int connection = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) {
                continue;
            }
            std::string data;
            char buffer[65536];
            ssize_t got = 0;
            while ((got = ::read(connection, buffer, sizeof buffer)) > 0) {
                data.append(buffer, static_cast<std::size_t>(got));
            }
            ::close(connection);
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(data));
            arrived_.notify_all();
        }
    }

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<std::string> jobs_;
};

// One job as it reached the capturing device. The title and the options are
// known where the test's own backend runs (as root).
struct Job {
    std::string data;
    std::string title;
    std::string options;
};

class CapturingQueue : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string why = spoolerUnreachable(); !why.empty()) {
            GTEST_SKIP() << why;
        }
        std::string suffix = std::to_string(::getpid());
        queue_ = "sorvane-test-" + suffix;
        std::string device;
        if (::geteuid() == 0) {
            installBackend(suffix);
            device = backendName_ + ":" + capture_;
        } else {
            listener_ = std::make_unique<JobListener>();
            ASSERT_NE(listener_->port(), 0) << "no port on 127.0.0.1 to listen on";
            device = "socket://127.0.0.1:" + std::to_string(listener_->port());
        }
        RunResult added = runCommand({"lpadmin", "-p", queue_, "-E", "-v", device});
        if (refused(added)) {
            GTEST_SKIP() << "the print spooler does not let us add a queue: " << added.err;
        }
        ASSERT_EQ(added.exitCode, 0) << added.err;
        queueAdded_ = true;
    }

    void TearDown() override {
        if (queueAdded_) {
            runCommand({"lpadmin", "-x", queue_});
        }
        if (!backend_.empty()) {
            ::unlink(backend_.c_str());
        }
        listener_.reset();
    }

    bool knowsTitleAndOptions() const { return listener_ == nullptr; }

    // The environment that sends the interpreter's jobs to this queue.
    std::map<std::string, std::string> toQueue() const {
        return {{"LPDEST", queue_}, {"PRINTER", queue_}};
    }

    // The next job that reaches the device.
    bool nextJob(Job& job) {
        if (listener_) {
            return listener_->next(job.data, std::chrono::seconds(60));
        }
        // The jobs of a queue are numbered by the server: the test waits for
        // any new one it has not taken yet.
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
                std::string base = capture_ + "/" + name.substr(0, name.size() - 5);
                job.data = readFile(base + ".data");
                job.title = readFile(base + ".title");
                job.options = readFile(base + ".options");
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    TempDir folder_;
    std::string queue_;

private:
    void installBackend(const std::string& suffix) {
        backendName_ = "sorvanecapture" + suffix;
        backend_ = std::string(kBackendFolder) + "/" + backendName_;
        // The backend runs as the lp user: its folder must be reachable and
        // writable for it.
        ::chmod(folder_.str().c_str(), 0755);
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
                  "printf '%s' \"$5\" > \"$dir/$1.options\"\n"
                  "if [ -n \"$6\" ]; then cat \"$6\" > \"$dir/$1.tmp\"; "
                  "else cat > \"$dir/$1.tmp\"; fi\n"
                  "mv \"$dir/$1.tmp\" \"$dir/$1.data\"\n"
                  "exit 0\n";
        script.close();
        ASSERT_EQ(::chmod(backend_.c_str(), 0755), 0);
    }

    std::string backendName_;
    std::string backend_;
    std::string capture_;
    std::unique_ptr<JobListener> listener_;
    std::set<std::string> taken_;
    bool queueAdded_ = false;
};

// The free bytes of the volume may change between two listings.
std::string withoutFreeBytes(const std::string& text) {
    return std::regex_replace(text, std::regex("[0-9,]+ bytes free"), "N bytes free");
}

// What a printed job says below its page headers, with the listing's line
// ends, and the headers' first lines (title and page number).
struct Printed {
    std::string body;
    std::vector<std::string> headers;
    std::vector<std::string> dates;
};

Printed readPrinted(const std::string& data) {
    Printed printed;
    std::istringstream pages(data);
    for (std::string page; std::getline(pages, page, '\f');) {
        std::istringstream lines(page);
        std::vector<std::string> all;
        for (std::string line; std::getline(lines, line);) {
            all.push_back(line);
        }
        // Title and page number (the title goes on over more lines where it
        // is wider than the page, the number then on a line of its own), the
        // time of printing, a blank line.
        std::size_t printedAt = 1;
        while (printedAt < all.size() && !all[printedAt].starts_with("Printed ")) {
            ++printedAt;
        }
        if (printedAt + 1 >= all.size()) {
            return {};
        }
        std::string header;
        for (std::size_t i = 0; i < printedAt; ++i) {
            header += (i > 0 ? " " : "") + all[i];
        }
        printed.headers.push_back(header);
        printed.dates.push_back(all[printedAt]);
        for (std::size_t i = printedAt + 2; i < all.size(); ++i) {
            printed.body += all[i] + "\n";
        }
    }
    return printed;
}

// The options of a job as a set of words ("cpi=12", "prettyprint", ...).
std::set<std::string> optionWords(const std::string& options) {
    std::set<std::string> words;
    std::istringstream in(options);
    for (std::string word; in >> word;) {
        words.insert(word);
    }
    return words;
}

// Our own layout options among a job's options (the server adds its own).
std::set<std::string> layoutWords(const std::string& options) {
    std::set<std::string> words;
    for (const std::string& word : optionWords(options)) {
        for (const char* name : {"landscape", "cpi=", "lpi=", "page-"}) {
            if (word.rfind(name, 0) == 0) {
                words.insert(word);
            }
        }
    }
    return words;
}

// The option's value, empty when absent.
std::string optionValue(const std::set<std::string>& words, const std::string& name) {
    for (const std::string& word : words) {
        if (word.rfind(name + "=", 0) == 0) {
            return word.substr(name.size() + 1);
        }
    }
    return "";
}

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

TEST_F(CapturingQueue, AJobForAPausedPrinterWaitsThereAndTheUserIsTold) {
    RunResult paused = runCommand({"cupsdisable", queue_});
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
    EXPECT_EQ(run.out, "        1 file(s) copied.\n");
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
    RunResult run = testing::runScript(work, "copy \"" + work.str() + "/listing.txt\" lpt1:\r\n",
                                       {{"PATH", work / "empty-path"}});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "Cannot print \"" + work.str() + "/listing.txt" +
                           "\": no printer: the print spooler's command lp is not installed\n");
    EXPECT_EQ(run.out, "");
}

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
        if (std::string why = spoolerUnreachable(); !why.empty()) {
            GTEST_SKIP() << why;
        }
        for (const char* needed :
             {"/usr/lib/cups/backend/cups-pdf", "/usr/bin/pdfinfo", "/usr/bin/pdftoppm", ppd_}) {
            if (::access(needed, F_OK) != 0) {
                GTEST_SKIP() << needed << " is missing (printer-driver-cups-pdf, poppler-utils)";
            }
        }
        std::string instance = "sorvanetest" + std::to_string(::getpid());
        queue_ = instance;
        ::chmod(folder_.str().c_str(), 0755);
        out_ = folder_ / "pdf";
        ::mkdir(out_.c_str(), 0777);
        ::chmod(out_.c_str(), 0777);
        std::string device = "cups-pdf:/" + instance;
        if (cupsPdfConfined()) {
            // AppArmor lets cups-pdf read only its one settings file: that
            // one is used for the test, and put back byte for byte after it.
            settings_ = kSharedSettings;
            savedSettings_ = readFile(kSharedSettings);
            struct stat info {};
            ASSERT_EQ(::stat(kSharedSettings, &info), 0) << kSharedSettings;
            savedMode_ = info.st_mode & 07777;
            savedOwner_ = info.st_uid;
            savedGroup_ = info.st_gid;
            sharedChanged_ = true;
            device = "cups-pdf:/";
            std::ofstream settings(settings_, std::ios::trunc);
            settings << "Out " << out_ << "\nAnonDirName " << out_ << "\n";
        } else {
            settings_ = "/etc/cups/cups-pdf-" + instance + ".conf";
            std::ofstream settings(settings_);
            settings << "Out " << out_ << "\nAnonDirName " << out_ << "\nLog " << folder_.str()
                     << "\n";
        }
        RunResult added = runCommand({"lpadmin", "-p", queue_, "-E", "-v", device, "-P", ppd_});
        if (refused(added)) {
            GTEST_SKIP() << "the print spooler does not let us add a queue: " << added.err;
        }
        ASSERT_EQ(added.exitCode, 0) << added.err;
        queueAdded_ = true;
    }

    void TearDown() override {
        if (queueAdded_) {
            runCommand({"lpadmin", "-x", queue_});
        }
        if (sharedChanged_) {
            testing::writeFile(kSharedSettings, savedSettings_);
            ::chown(kSharedSettings, savedOwner_, savedGroup_);
            ::chmod(kSharedSettings, savedMode_);
        } else if (!settings_.empty()) {
            ::unlink(settings_.c_str());
        }
    }

    // True where AppArmor confines the cups-pdf backend to its own settings
    // file and output folders (Debian's profile for the spooler).
    static bool cupsPdfConfined() {
        std::istringstream profiles(readFile("/sys/kernel/security/apparmor/profiles"));
        for (std::string line; std::getline(profiles, line);) {
            if (line.rfind("/usr/lib/cups/backend/cups-pdf ", 0) == 0 &&
                line.find("(enforce)") != std::string::npos) {
                return true;
            }
        }
        return false;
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
    const char* ppd_ = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
    std::string savedSettings_;
    mode_t savedMode_ = 0644;
    uid_t savedOwner_ = 0;
    gid_t savedGroup_ = 0;
    bool sharedChanged_ = false;
    TempDir folder_;
    std::string queue_;
    std::string settings_;
    std::string out_;
    int rendered_ = 0;
    bool queueAdded_ = false;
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
