#include "interpreter/opening/start_command.h"
#include "interpreter/output/output.h"
#include "interpreter/printing/printer.h"
#include "platform/owned_handle.h"
#include "platform/process.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cups/cups.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <vector>

namespace sorvane::cmd {
namespace {

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

} // namespace

int createSpoolFile(std::string* error) {
    const char* folder = std::getenv("TMPDIR");
    std::string base = folder && *folder ? folder : "/tmp";
    int fd = ::open(base.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) {
        return fd;
    }
    std::string name = base + "/sorvane-print-XXXXXX";
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    fd = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (fd < 0) {
        if (error) {
            *error = std::strerror(errno);
        }
        return -1;
    }
    ::unlink(buffer.data());
    return fd;
}

namespace {

// Pages as the spooler's text printing takes them: lines ended by "\n",
// pages separated by form feeds, written to the job's spool file.
class SpoolPages : public PageSink {
public:
    explicit SpoolPages(int fd) : out_(fd, Output::Bytes) {}
    bool startPage() override {
        if (pages_++ > 0) {
            out_.put('\f');
        }
        return out_.error().empty();
    }
    bool line(std::string_view text) override {
        out_.write(text);
        out_.put('\n');
        return out_.error().empty();
    }
    bool endPage() override { return out_.error().empty(); }
    // Everything written; the reason otherwise.
    std::optional<std::string> finish() {
        out_.flush();
        if (!out_.error().empty()) {
            return out_.error();
        }
        return std::nullopt;
    }

private:
    Output out_;
    std::size_t pages_ = 0;
};

// What the print service says of the destination a job goes to, the one lp
// chooses (LPDEST, PRINTER, the user's lpoptions, the server's default).
struct DestinationState {
    std::optional<std::string> unreachable; // why the service cannot be reached
    std::string name;                       // empty when there is no such destination
    bool paused = false;                    // it takes jobs and holds them until it is resumed
};

// The CUPS library, loaded when a job is printed: linked into the program,
// it and the libraries it needs would be loaded by every run, each listing
// some milliseconds slower to start.
class Cups {
public:
    static const Cups* get() {
        static const Cups cups;
        return cups.loaded_ ? &cups : nullptr;
    }

    decltype(&::cupsServer) server = nullptr;
    decltype(&::ippPort) port = nullptr;
    decltype(&::cupsEncryption) encryption = nullptr;
    decltype(&::httpConnect2) connect = nullptr;
    decltype(&::httpClose) close = nullptr;
    decltype(&::cupsGetNamedDest) namedDest = nullptr;
    decltype(&::cupsGetOption) option = nullptr;
    decltype(&::cupsFreeDests) freeDests = nullptr;

private:
    Cups() {
        library_ = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!library_) {
            return;
        }
        loaded_ = find(server, "cupsServer") && find(port, "ippPort") &&
                  find(encryption, "cupsEncryption") && find(connect, "httpConnect2") &&
                  find(close, "httpClose") && find(namedDest, "cupsGetNamedDest") &&
                  find(option, "cupsGetOption") && find(freeDests, "cupsFreeDests");
    }
    template <typename Function>
    bool find(Function& function, const char* name) {
        function = reinterpret_cast<Function>(::dlsym(library_, name));
        return function != nullptr;
    }

    void* library_ = nullptr; // kept loaded until the end of the run
    bool loaded_ = false;
};

DestinationState destinationState() {
    DestinationState state;
    const Cups* cups = Cups::get();
    if (!cups) {
        return state; // no library to ask: lp alone decides
    }
    const char* server = cups->server();
    const int port = cups->port();
    std::unique_ptr<http_t, void (*)(http_t*)> connection(
        cups->connect(server, port, nullptr, AF_UNSPEC, cups->encryption(), 1, 30000, nullptr),
        cups->close);
    if (!connection) {
        // The library keeps no useful reason for a connection that failed:
        // where it was tried is what helps.
        std::string where = server;
        if (where.empty() || where.front() != '/') {
            where += ":" + std::to_string(port);
        }
        state.unreachable = where;
        return state;
    }
    auto free = [cups](cups_dest_t* dest) { cups->freeDests(1, dest); };
    std::unique_ptr<cups_dest_t, decltype(free)> destination(
        cups->namedDest(connection.get(), nullptr, nullptr), free);
    if (!destination) {
        return state; // lp says why
    }
    state.name = destination->name;
    const char* printerState =
        cups->option("printer-state", destination->num_options, destination->options);
    state.paused = printerState && std::atoi(printerState) == IPP_PSTATE_STOPPED;
    return state;
}

std::optional<std::string> spool(int fd, const std::string& title, const PageLayout& layout,
                                 std::string* notice) {
    auto lp = findProgram("lp");
    if (!lp) {
        return std::string("no printer: the print spooler's command lp is not installed");
    }
    DestinationState destination = destinationState();
    if (destination.unreachable) {
        return "the print service cannot be reached (CUPS at " + *destination.unreachable + ")";
    }
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return std::string(std::strerror(errno));
    }
    platform::UniqueFd messages(ends[0]);
    platform::UniqueFd messagesWritten(ends[1]);
    platform::ProcessOptions options;
    options.output = "/dev/null";
    options.descriptors = {{fd, STDIN_FILENO}, {messagesWritten.get(), STDERR_FILENO}};
    std::vector<std::string> argv = {*lp, "-s", "-t", title, "-o", "document-format=text/plain"};
    for (std::string& option : spoolerOptions(layout)) {
        argv.push_back(std::move(option));
    }
    argv.push_back("--");
    platform::StartedProcess started = platform::startProcess(argv, options);
    // Only lp holds the writing end now: reading ends when lp does.
    messagesWritten.reset();
    if (started.error) {
        return "cannot run lp: " + *started.error;
    }
    std::string said;
    char buffer[4096];
    while (true) {
        ssize_t got = ::read(messages.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        said.append(buffer, static_cast<std::size_t>(got));
    }
    messages.reset();
    int status = platform::waitForProcess(started.id);
    if (status == 0) {
        if (destination.paused && notice) {
            *notice = "\"" + title + "\" waits at the printer " + destination.name +
                      ", which is paused: it prints when the printer is resumed.";
        }
        return std::nullopt;
    }
    said = trimmed(said);
    if (said.empty()) {
        said = "lp ended with status " + std::to_string(status);
    }
    return said;
}

} // namespace

std::optional<std::string> printThroughSpooler(int fd, const std::string& title,
                                               const LocaleFormats& formats, std::string* notice) {
    FilePrintedText text(fd);
    std::optional<std::size_t> longest = longestLine(text);
    if (!longest) {
        return text.error();
    }
    PageLayout layout = pageLayoutFor(*longest);
    std::string error;
    platform::UniqueFd pages(createSpoolFile(&error));
    if (!pages.valid()) {
        return error;
    }
    SpoolPages sink(pages.get());
    std::optional<std::string> problem =
        paginate(text, title, layout, printedAtText(formats), sink);
    // A failed write says more than the end of the job it caused.
    if (std::optional<std::string> unwritten = sink.finish()) {
        problem = unwritten;
    }
    if (!problem && ::lseek(pages.get(), 0, SEEK_SET) < 0) {
        problem = std::strerror(errno);
    }
    if (problem) {
        return problem;
    }
    return spool(pages.get(), title, layout, notice);
}

} // namespace sorvane::cmd
