#include "interpreter/interpreter.h"

#include "interpreter/printer.h"
#include "interpreter/script.h"
#include "interpreter/text.h"
#include "platform/text_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane::cmd {
namespace {

std::string slashes(std::string path) {
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    return path;
}

std::string baseName(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where one command line's output goes, set up before the command runs.
struct Destination {
    int fd = STDOUT_FILENO;
    bool owned = false;
    bool printer = false;
    std::string problem;
    // A replaced file is written as a new file beside it that takes its place
    // only when the command wrote all of it, so that a reader (the viewer, or
    // a listing started again while this one runs) never sees half of it, a
    // failure leaves the old file as it was, and a run that is killed leaves
    // nothing behind.
    platform::ReplacementFile replacement;
    std::string path;
};

// Opens something that is not a regular file (a device, a pipe) in place,
// without waiting for a pipe's reader; -1 with errno set on failure.
int openInPlace(const std::string& path, int flags) {
    int fd = ::open(path.c_str(), flags | O_WRONLY | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd >= 0) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    return fd;
}

std::string openProblem(const std::string& path, int error) {
    if (error == ENXIO) {
        return "Cannot write to " + path + ": it is a pipe that no program reads from";
    }
    return "Cannot write to " + path + ": " + std::strerror(error);
}

Destination openDestination(const CommandLine& line) {
    Destination destination;
    if (!line.output) {
        return destination;
    }
    const std::string& target = line.output->target.text;
    if (isPrinterDevice(target)) {
        destination.fd = createSpoolFile(&destination.problem);
        if (destination.fd < 0) {
            destination.problem = "Cannot prepare the print job: " + destination.problem;
            return destination;
        }
        destination.owned = true;
        destination.printer = true;
        return destination;
    }
    std::string path = isNullDevice(target) ? std::string("/dev/null") : slashes(target);
    destination.path = path;
    if (line.output->append || isNullDevice(target)) {
        destination.fd = openInPlace(path, O_CREAT | O_APPEND);
        if (destination.fd < 0) {
            destination.problem = openProblem(path, errno);
            return destination;
        }
        destination.owned = true;
        return destination;
    }
    std::string reason;
    bool notRegular = false;
    destination.replacement = platform::ReplacementFile::create(path, &reason, &notRegular);
    if (destination.replacement.valid()) {
        destination.fd = destination.replacement.fd();
        return destination;
    }
    if (!notRegular) {
        destination.problem = "Cannot write to " + path + ": " + reason;
        return destination;
    }
    // A device or a pipe (or a link to one) is written as it is.
    destination.fd = openInPlace(path, 0);
    if (destination.fd < 0) {
        destination.problem = openProblem(path, errno);
        return destination;
    }
    destination.owned = true;
    return destination;
}

} // namespace

Interpreter::Interpreter(Launcher launch, LocaleFormats formats)
    : launch_(std::move(launch)), formats_(std::move(formats)) {}

void Interpreter::runScriptFile(const std::string& path) {
    std::string error;
    auto text = readScriptFile(path, &error);
    if (!text) {
        problems_.report("Cannot read the script " + path + ": " + error);
        return;
    }
    if (splitScriptLines(*text).empty()) {
        // Sorvane never writes an empty script: one was cut short or replaced.
        problems_.report("The script " + path + " is empty: nothing was listed.");
        return;
    }
    runScriptText(*text);
}

void Interpreter::runScriptText(const std::string& text) {
    for (const std::string& line : splitScriptLines(text)) {
        if (!runLine(line)) {
            break;
        }
    }
}

bool Interpreter::runLine(const std::string& text) {
    CommandLine line = splitCommandLine(text);
    problems_.setActivity(Activity::Listing);
    if (line.words.empty()) {
        if (line.output || line.redirectionWithoutTarget) {
            problems_.report("The syntax of the command is incorrect.");
        }
        return true;
    }
    std::string name = line.words.front().text;
    if (!line.words.front().quoted && !name.empty() && name.front() == '@') {
        name.erase(0, 1);
        if (name.empty()) {
            line.words.erase(line.words.begin());
            if (line.words.empty()) {
                return true;
            }
            name = line.words.front().text;
        }
    }
    std::string command = line.words.front().quoted ? std::string() : lowerAscii(name);
    std::vector<Word> arguments(line.words.begin() + 1, line.words.end());

    if (command == "rem" || command.rfind("::", 0) == 0) {
        return true;
    }
    if (command == "exit") {
        return false;
    }
    bool known = command == "dir" || command == "start" || command == "copy" || command == "echo" ||
                 command == "cls";
    if (!known) {
        problems_.report("'" + name +
                         "' is not recognized as an internal or external command, operable "
                         "program or batch file.");
        return true;
    }
    if (line.redirectionWithoutTarget) {
        problems_.report("The syntax of the command is incorrect.");
        return true;
    }

    // A copy to the printer prints the previous report; start shows it.
    if (command == "start") {
        problems_.setActivity(Activity::Viewing);
    } else if (command == "copy") {
        for (const Word& word : arguments) {
            if (isPrinterDevice(word.text)) {
                problems_.setActivity(Activity::Printing);
            }
        }
    }
    Destination destination = openDestination(line);
    if (!destination.problem.empty()) {
        if (line.output && isPrinterDevice(line.output->target.text)) {
            problems_.setActivity(Activity::Printing);
        }
        // What follows (the viewer of this listing) must not run on a file
        // that was never written.
        problems_.report(destination.problem);
        return false;
    }
    std::string title = "Sorvane listing";
    bool written = true;
    {
        Output out(destination.fd);
        if (command == "dir") {
            runDirCommand(arguments, out, title);
        } else if (command == "start") {
            runStart(arguments, launch_, problems_);
        } else if (command == "copy") {
            runCopyCommand(arguments, out);
        } else if (command == "echo") {
            std::string said;
            for (const Word& word : arguments) {
                said += said.empty() ? "" : " ";
                said += word.text;
            }
            std::string lower = lowerAscii(said);
            if (lower != "off" && lower != "on") {
                out.line(said);
            }
        }
        out.flush();
        if (!out.error().empty()) {
            written = false;
            if (command != "dir") {
                problems_.report("Cannot write the output: " + out.error());
            }
        }
    }
    if (destination.printer) {
        problems_.setActivity(Activity::Printing);
        if (!written) {
            problems_.report("Nothing was sent to the printer.");
        } else if (auto error = printThroughSpooler(destination.fd, title)) {
            problems_.report("Cannot print \"" + title + "\": " + *error);
        }
    }
    if (destination.owned) {
        ::close(destination.fd);
    }
    if (destination.replacement.valid()) {
        if (!written) {
            problems_.report(destination.path + " was left as it was.");
        } else if (auto error = destination.replacement.commit()) {
            problems_.report("Cannot write to " + destination.path + ": " + *error);
            written = false;
        }
        destination.replacement.close();
    }
    // A listing that could not be written whole ends the script: its viewer
    // is not started on what is left.
    return written;
}

void Interpreter::runDirCommand(const std::vector<Word>& arguments, Output& out,
                                std::string& title) {
    DirParse parse = parseDirArguments(arguments);
    if (parse.error) {
        problems_.report(*parse.error);
        return;
    }
    DirResult result = runDir(parse.options, formats_, out, problems_);
    title = "Sorvane listing of " + result.listedFolder;
}

void Interpreter::runCopyCommand(const std::vector<Word>& arguments, Output& out) {
    std::vector<std::string> paths;
    for (const Word& word : arguments) {
        if (!word.quoted && word.text.size() >= 2 && word.text.front() == '/' &&
            word.text.size() <= 3) {
            continue; // /A, /B, /V, /Y, /-Y: nothing to do on Linux
        }
        paths.push_back(word.text);
    }
    if (paths.empty() || paths.size() > 2) {
        problems_.report("The syntax of the command is incorrect.");
        return;
    }
    std::string source = slashes(paths[0]);
    // Without O_NONBLOCK, opening a pipe would wait for a writer.
    int in = ::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat info {};
    if (in < 0 || ::fstat(in, &info) != 0 || S_ISDIR(info.st_mode)) {
        if (in >= 0) {
            ::close(in);
        }
        problems_.report("The system cannot find the file specified: " + source);
        return;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(in);
        problems_.report("Cannot copy " + source + ": " + platform::kNotARegularFile);
        return;
    }
    std::string target = paths.size() == 2 ? paths[1] : std::string(".");
    if (isPrinterDevice(target)) {
        if (auto error = printThroughSpooler(in, listingFileTitle(in, baseName(source)))) {
            problems_.report("Cannot print \"" + source + "\": " + *error);
            ::close(in);
            return;
        }
        ::close(in);
        out.line("        1 file(s) copied.");
        return;
    }
    target = isNullDevice(target) ? std::string("/dev/null") : slashes(target);
    struct stat targetInfo {};
    if (::stat(target.c_str(), &targetInfo) == 0 && S_ISDIR(targetInfo.st_mode)) {
        target += '/';
        target += baseName(source);
    }
    if (::stat(target.c_str(), &targetInfo) == 0 && targetInfo.st_dev == info.st_dev &&
        targetInfo.st_ino == info.st_ino) {
        problems_.report("The file cannot be copied onto itself: " + source);
        ::close(in);
        return;
    }
    std::string reason;
    bool notRegular = false;
    platform::ReplacementFile replacement =
        platform::ReplacementFile::create(target, &reason, &notRegular);
    int fd = replacement.valid() ? replacement.fd() : -1;
    if (!replacement.valid() && notRegular) {
        fd = openInPlace(target, 0);
        reason = fd < 0 ? openProblem(target, errno) : std::string();
    } else if (!replacement.valid()) {
        reason = "Cannot copy to " + target + ": " + reason;
    }
    if (fd < 0) {
        problems_.report(reason);
        ::close(in);
        return;
    }
    Output copy(fd);
    char buffer[65536];
    ssize_t got;
    while ((got = ::read(in, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
        if (got > 0) {
            copy.write(std::string_view(buffer, static_cast<std::size_t>(got)));
        }
    }
    copy.flush();
    ::close(in);
    if (!replacement.valid()) {
        ::close(fd);
    }
    if (!copy.error().empty()) {
        problems_.report("Cannot copy to " + target + ": " + copy.error());
        return;
    }
    if (replacement.valid()) {
        if (auto error = replacement.commit()) {
            problems_.report("Cannot copy to " + target + ": " + *error);
            return;
        }
    }
    out.line("        1 file(s) copied.");
}

} // namespace sorvane::cmd
