// The CUPS queues of the tests, set up through the Linux shell (the way to
// it is the build's own: cups_queue_posix.cpp, cups_queue_win.cpp).
#include "testing/cups_queue.h"

#include <cstdio>

namespace sorvane::cmd::testing {

// Inside single quotes the shell takes every character literally but the quote itself, which has
// to close the word, stand escaped and open it again: it's becomes 'it'\''s'. An empty word
// becomes '', still an argument.
std::string shellWord(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

std::string spoolerUnreachable() {
    RunResult scheduler = runLinux("lpstat -r");
    // The text must begin with the phrase, so "scheduler is not running" counts as unreachable
    // even with exit status 0.
    if (scheduler.exitCode != 0 || scheduler.out.find("scheduler is running") != 0) {
        return "no CUPS server can be reached (lpstat -r: " + trimmed(scheduler.out) + ")";
    }
    return "";
}

bool refused(const RunResult& answer) {
    const std::string said = answer.out + answer.err;
    // Both signs are needed: a failure for another reason, such as a bad device, is not a refusal.
    return answer.exitCode != 0 && (said.find("Unauthorized") != std::string::npos ||
                                    said.find("Forbidden") != std::string::npos ||
                                    said.find("not authorized") != std::string::npos);
}

// A profile that is loaded but not enforced gives false, and so does a list that grep cannot read.
bool cupsPdfConfined() {
    return runLinux("grep -q '^/usr/lib/cups/backend/cups-pdf .*(enforce)' "
                    "/sys/kernel/security/apparmor/profiles")
               .exitCode == 0;
}

void makeSpoolerFolder(const std::string& folder) {
    // The separate chmod is needed because the umask would cut down the mode mkdir gives, and it
    // also opens a folder that exists already.
    runLinux("mkdir -p " + shellWord(folder) + " && chmod 0777 " + shellWord(folder));
}

CupsQueue::~CupsQueue() {
    // One command takes the queue and its files away.
    std::string cleanup = "true";
    // Starting from "true" lets each step be added with "; ", which also runs it when the one
    // before failed. The queue goes before its files, so it does not outlive its backend.
    if (added_) {
        cleanup += "; lpadmin -x " + shellWord(name_);
    }
    for (const std::string& file : files_) {
        cleanup += "; rm -f " + shellWord(file);
    }
    if (cleanup == "true") {
        return;
    }
    RunResult removed = runLinux(cleanup);
    if (removed.exitCode != 0) {
        std::fprintf(stderr, "the test's queue may be left behind (%s): %s\n", cleanup.c_str(),
                     removed.out.c_str());
    }
}

std::string CupsQueue::captureDevice(const std::string& backend, const std::string& jobs) {
    makeSpoolerFolder(jobs);
    // Arguments: job-id user title copies options [file]; the job's bytes
    // come in the file or on standard input. Run without arguments, the
    // backend names the device it offers.
    const std::string path = std::string(kCupsBackendFolder) + "/" + backend;
    // Noted before the write, so a file left half written is removed too; rm -f accepts one that
    // was never made.
    files_.push_back(path);
    // The script finds its folder by cutting DEVICE_URI after the first colon: "cap:/tmp/jobs"
    // gives "/tmp/jobs". The backend's name must therefore hold no colon.
    writeLinuxFile(path, "#!/bin/sh\n"
                         "if [ $# -eq 0 ]; then\n"
                         "  echo 'file " +
                             backend +
                             " \"Unknown\" \"Sorvane test capture\"'\n"
                             "  exit 0\n"
                             "fi\n"
                             "dir=\"${DEVICE_URI#*:}\"\n"
                             "printf '%s' \"$3\" > \"$dir/$1.title\"\n"
                             "printf '%s' \"$5\" > \"$dir/$1.options\"\n"
                             "if [ -n \"$6\" ]; then cat \"$6\" > \"$dir/$1.tmp\"; "
                             "else cat > \"$dir/$1.tmp\"; fi\n"
                             "mv \"$dir/$1.tmp\" \"$dir/$1.data\"\n"
                             "exit 0\n");
    // CUPS runs a backend that everyone may execute as its unprivileged user, not as root, which
    // is why the jobs folder had to be opened.
    runLinux("chmod 0755 " + shellWord(path));
    return backend + ":" + jobs;
}

std::string CupsQueue::pdfDevice(const std::string& out, const std::string& more) {
    makeSpoolerFolder(out);
    // cups-pdf takes the settings file from the device's name: "cups-pdf:/q" reads
    // cups-pdf-q.conf. The two names must stay in step.
    const std::string settings = "/etc/cups/cups-pdf-" + name_ + ".conf";
    files_.push_back(settings);
    writeLinuxFile(settings, "Out " + out + "\nAnonDirName " + out + "\n" + more);
    return "cups-pdf:/" + name_;
}

RunResult CupsQueue::add(const std::string& device, const std::string& ppd) {
    // The -E has to follow -p, where it enables the queue and lets it accept jobs; ahead of it, it
    // would ask for encryption.
    std::string command = "lpadmin -p " + shellWord(name_) + " -E -v " + shellWord(device);
    if (!ppd.empty()) {
        command += " -P " + shellWord(ppd);
    }
    RunResult answer = runLinux(command);
    // Once set it stays set, so a later add that fails does not keep the destructor from removing
    // the queue.
    added_ = added_ || answer.exitCode == 0;
    return answer;
}

} // namespace sorvane::cmd::testing
