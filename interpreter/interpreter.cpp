#include "interpreter/interpreter.h"

#include "interpreter/printer.h"
#include "interpreter/script.h"
#include "interpreter/text.h"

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
    // A replaced file is written under this temporary name beside it and
    // renamed over it when the command is done, so that a reader (the viewer,
    // or a listing started again while this one runs) never sees half of it.
    std::string temporary;
    std::string path;
};

// Whether ">" may replace the target by renaming: it is a regular file or
// does not exist yet. Devices, pipes and the like are written in place.
bool replaceableByRename(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        return errno == ENOENT;
    }
    return S_ISREG(info.st_mode);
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
    if (!line.output->append && !isNullDevice(target) && replaceableByRename(path)) {
        std::string temporary = path + ".XXXXXX";
        int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
        if (fd >= 0) {
            mode_t mask = ::umask(0);
            ::umask(mask);
            ::fchmod(fd, 0666 & ~mask);
            destination.fd = fd;
            destination.owned = true;
            destination.temporary = temporary;
            destination.path = path;
            return destination;
        }
        // A folder that takes no new files may still let the file be
        // rewritten in place.
    }
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (line.output->append ? O_APPEND : O_TRUNC);
    destination.fd = ::open(path.c_str(), flags, 0666);
    if (destination.fd < 0) {
        destination.problem = "Cannot write to " + path + ": " + std::strerror(errno);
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

    Destination destination = openDestination(line);
    if (!destination.problem.empty()) {
        problems_.report(destination.problem);
        return true;
    }
    std::string title = "Sorvane listing";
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
        if (!out.error().empty() && command != "dir") {
            problems_.report("Cannot write the output: " + out.error());
        }
    }
    if (destination.printer) {
        if (auto error = printThroughSpooler(destination.fd, title)) {
            problems_.report("Cannot print \"" + title + "\": " + *error);
        }
    }
    if (destination.owned) {
        ::close(destination.fd);
    }
    if (!destination.temporary.empty() &&
        ::rename(destination.temporary.c_str(), destination.path.c_str()) != 0) {
        problems_.report("Cannot write to " + destination.path + ": " + std::strerror(errno));
        ::unlink(destination.temporary.c_str());
    }
    return true;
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
    int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (in < 0 || ::fstat(in, &info) != 0 || S_ISDIR(info.st_mode)) {
        if (in >= 0) {
            ::close(in);
        }
        problems_.report("The system cannot find the file specified: " + source);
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
    int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        problems_.report("Cannot copy to " + target + ": " + std::strerror(errno));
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
    ::close(fd);
    if (!copy.error().empty()) {
        problems_.report("Cannot copy to " + target + ": " + copy.error());
        return;
    }
    out.line("        1 file(s) copied.");
}

} // namespace sorvane::cmd
