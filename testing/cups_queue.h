// CUPS queues of a test's own, for the printing tests of both builds: a raw
// queue whose backend (a script of the test's own) keeps each job's bytes,
// title and options in a folder, and a cups-pdf queue that writes real pages
// into a folder. The spooler is reached through the Linux shell: natively, or
// from a Windows test under Wine through the Linux shell Wine starts. A queue
// is never made the machine's default destination; it goes, with the files
// made for it, when its object does.
#pragma once

#include "testing/cmd_test_support.h"

#include <string>
#include <vector>

namespace sorvane::cmd::testing {

// Runs a command line of the Linux shell (PATH set to the system's folders)
// and returns its exit status and its output, standard error included.
RunResult runLinux(const std::string& command);

// Writes a file named by its Linux path.
void writeLinuxFile(const std::string& path, const std::string& bytes);

// The Linux side of a path of the test: the path of a Z: folder under Wine,
// the path itself natively.
std::string unixPath(std::string path);

// A word for the Linux shell, quoted as it is.
std::string shellWord(const std::string& word);

// The text without the line ends and blanks it ends with.
std::string trimmed(std::string text);

// Why no CUPS server can be reached ("" when one can).
std::string spoolerUnreachable();

// True when the spooler refused the change: the user is not in its admin
// group, or the spooler that answers is another machine's, reached over the
// network.
bool refused(const RunResult& answer);

// Where the spooler looks for its backends.
inline constexpr const char* kCupsBackendFolder = "/usr/lib/cups/backend";

// The driver description of the cups-pdf queues.
inline constexpr const char* kCupsPdfPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";

// True where AppArmor confines the cups-pdf backend to its own settings file
// and output folders (Debian's profile for the spooler).
bool cupsPdfConfined();

// Makes the Linux folder (and opens it) for the spooler's backends, which run
// as the lp user.
void makeSpoolerFolder(const std::string& folder);

class CupsQueue {
public:
    explicit CupsQueue(std::string name) : name_(std::move(name)) {}
    ~CupsQueue();
    CupsQueue(const CupsQueue&) = delete;
    CupsQueue& operator=(const CupsQueue&) = delete;

    const std::string& name() const { return name_; }

    // The device of a capturing backend of the test's own, installed as
    // `backend` in the spooler's backend folder (root only): each job is kept
    // in the Linux folder `jobs` (made open to the backend) as ID.title,
    // ID.options and ID.data, the last moved into place when complete.
    std::string captureDevice(const std::string& backend, const std::string& jobs);

    // The device of cups-pdf writing this queue's PDF files into the Linux
    // folder `out` (made open to it), through a settings file of the queue's
    // own beside the spooler's (root only); `more` adds lines of settings.
    std::string pdfDevice(const std::string& out, const std::string& more = "");

    // Adds the queue on the device, enabled, with the driver of `ppd` where
    // one is named: the spooler's answer. The queue is removed with the
    // object once added.
    RunResult add(const std::string& device, const std::string& ppd = "");

private:
    std::string name_;
    bool added_ = false;
    std::vector<std::string> files_; // Linux files made for the queue
};

} // namespace sorvane::cmd::testing
