/*
 * Gives the printing tests a temporary CUPS queue and hands back what reached its device, then
 * takes the captured text and options apart for comparison. SetUp picks one of two routes: as
 * root, a capture backend leaves files in a folder that nextJob polls; otherwise a socket device
 * sends to JobListener, whose thread collects each connection's bytes in a list guarded by a
 * mutex. Whether listener_ is set decides the route nextJob takes. The free functions at the end
 * work on strings and sets alone and share no state with the fixture.
 */
#include "interpreter/printing/capturing_queue.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <regex>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace sorvane::cmd::testing {

// Accepts connections on a port of 127.0.0.1; every connection is one job.
class JobListener {
public:
    JobListener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        // The port in the address is still zero, so bind lets the kernel choose a free one and
        // getsockname reads back which. On failure port_ stays 0, which SetUp asserts against, and
        // no thread is started.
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
            // The thread must end before the descriptor is closed, because serve() polls and
            // accepts on it.
            thread_.join();
        }
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int port() const { return port_; }

    bool next(std::string& data, std::chrono::seconds wait) {
        std::unique_lock lock(mutex_);
        // The predicate is tested before waiting, so a job that arrived earlier is returned at
        // once. On a timeout data is left unchanged.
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
            // The 100 ms limit lets the loop look at stop_ again even when nobody connects;
            // without it the destructor's join could wait forever.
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
            // A job has no length in front: it ends when the sender closes the connection. The
            // lock is taken only after that, so a slow job does not block next().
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

// Defined here rather than in the header, where JobListener is only declared: unique_ptr needs the
// complete type to destroy it.
CapturingQueue::CapturingQueue() = default;
CapturingQueue::~CapturingQueue() = default;

void CapturingQueue::SetUp() {
    if (std::string why = spoolerUnreachable(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    // The process id keeps test processes running at the same time from sharing a queue or backend
    // name.
    std::string suffix = std::to_string(::getpid());
    queue_ = "sorvane-test-" + suffix;
    cups_ = std::make_unique<CupsQueue>(queue_);
    std::string device;
    if (::geteuid() == 0) {
        // The backend runs as the lp user: its folder must be reachable for it.
        ::chmod(folder_.str().c_str(), 0755);
        capture_ = folder_ / "jobs";
        const std::string backend = "sorvanecapture" + suffix;
        device = cups_->captureDevice(backend, capture_);
        ASSERT_EQ(::access((std::string(kCupsBackendFolder) + "/" + backend).c_str(), X_OK), 0);
    } else {
        listener_ = std::make_unique<JobListener>();
        ASSERT_NE(listener_->port(), 0) << "no port on 127.0.0.1 to listen on";
        device = "socket://127.0.0.1:" + std::to_string(listener_->port());
    }
    RunResult added = cups_->add(device);
    if (refused(added)) {
        GTEST_SKIP() << "the print spooler does not let us add a queue: " << added.out;
    }
    ASSERT_EQ(added.exitCode, 0) << added.out;
}

void CapturingQueue::TearDown() {
    // The queue object goes first, while the listener that its device names is still accepting
    // connections.
    cups_.reset();
    listener_.reset();
}

// On the listener route only job.data is filled; title and options keep what the caller had in
// them.
bool CapturingQueue::nextJob(Job& job) {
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
            if (name.size() > 5 && name.substr(name.size() - 5) == ".data" && !taken_.count(name)) {
                found.push_back(name);
            }
        }
        if (!found.empty()) {
            std::sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) {
                // stol reads the leading digits, so 9.data comes before 10.data, which plain
                // string order would reverse. Names must begin with a number, or stol throws.
                return std::stol(a) < std::stol(b);
            });
            std::string name = found.front();
            taken_.insert(name);
            std::string base = capture_ + "/" + name.substr(0, name.size() - 5);
            // The three files are read without further waiting, so all must be complete once the
            // .data file is visible.
            job.data = readFile(base + ".data");
            job.title = readFile(base + ".title");
            job.options = readFile(base + ".options");
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// The free bytes of the volume may change between two listings.
std::string withoutFreeBytes(const std::string& text) {
    return std::regex_replace(text, std::regex("[0-9,]+ bytes free"), "N bytes free");
}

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
        // The search starts at the second line, so a title that itself begins with "Printed " is
        // not taken for the time.
        while (printedAt < all.size() && !all[printedAt].starts_with("Printed ")) {
            ++printedAt;
        }
        // A page without a time line and a line after it makes the whole result empty, not just
        // that page.
        if (printedAt + 1 >= all.size()) {
            return {};
        }
        std::string header;
        for (std::size_t i = 0; i < printedAt; ++i) {
            header += (i > 0 ? " " : "") + all[i];
        }
        printed.headers.push_back(header);
        printed.dates.push_back(all[printedAt]);
        // Skips the time and the blank line: with a one-line title printedAt is 1 and the body
        // starts at index 3. Bodies of successive pages join without a gap.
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
            // A match at position 0 is a prefix test, so "page-left=36" is kept by "page-".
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
        // The "=" belongs to the match: "cpi" finds 12 in "cpi=12", while a bare word such as
        // "landscape" gives an empty value, as if absent.
        if (word.rfind(name + "=", 0) == 0) {
            return word.substr(name.size() + 1);
        }
    }
    return "";
}

} // namespace sorvane::cmd::testing
