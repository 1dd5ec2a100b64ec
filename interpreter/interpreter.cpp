#include "interpreter/interpreter.h"

#include "interpreter/file_access.h"
#include "interpreter/folder_access.h"
#include "interpreter/paths.h"
#include "interpreter/printer.h"
#include "interpreter/script.h"
#include "interpreter/text.h"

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
    int fd = standardOutput();
    bool owned = false;
    bool printer = false;
    std::string problem;
    // A replaced file is written under this temporary name beside it and
    // renamed over it when the command is done, so that a reader (the viewer,
    // or a listing started again while this one runs) never sees half of it.
    std::string temporary;
    std::string path;
};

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
    std::string path = isNullDevice(target) ? std::string(nullDevicePath()) : slashes(target);
    if (!line.output->append && !isNullDevice(target) && replaceableByRename(path)) {
        std::string temporary;
        int fd = createFileBeside(path, &temporary);
        if (fd >= 0) {
            destination.fd = fd;
            destination.owned = true;
            destination.temporary = temporary;
            destination.path = path;
            return destination;
        }
        // A folder that takes no new files may still let the file be
        // rewritten in place.
    }
    std::string error;
    destination.fd = openForWriting(path, line.output->append, &error);
    if (destination.fd < 0) {
        destination.problem = "Cannot write to " + path + ": " + error;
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
        closeFile(destination.fd);
    }
    if (!destination.temporary.empty()) {
        if (auto error = moveIntoPlace(destination.temporary, destination.path)) {
            problems_.report("Cannot write to " + destination.path + ": " + *error);
            removeFileAt(destination.temporary);
        }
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
    title = "Sorvane listing of " + nativePath(result.listedFolder);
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
    int in = openForReading(source);
    if (in < 0) {
        problems_.report("The system cannot find the file specified: " + source);
        return;
    }
    std::string target = paths.size() == 2 ? paths[1] : std::string(".");
    if (isPrinterDevice(target)) {
        if (auto error = printThroughSpooler(in, "Sorvane listing " + baseName(source))) {
            problems_.report("Cannot print \"" + source + "\": " + *error);
            closeFile(in);
            return;
        }
        closeFile(in);
        out.line("        1 file(s) copied.");
        return;
    }
    target = isNullDevice(target) ? std::string(nullDevicePath()) : slashes(target);
    if (isDirectoryPath(target)) {
        target += '/';
        target += baseName(source);
    }
    if (isSameFile(in, target)) {
        problems_.report("The file cannot be copied onto itself: " + source);
        closeFile(in);
        return;
    }
    std::string error;
    int fd = openForWriting(target, false, &error);
    if (fd < 0) {
        problems_.report("Cannot copy to " + target + ": " + error);
        closeFile(in);
        return;
    }
    Output copy(fd, Output::Bytes);
    char buffer[65536];
    long got;
    while ((got = readFrom(in, buffer, sizeof buffer)) > 0) {
        copy.write(std::string_view(buffer, static_cast<std::size_t>(got)));
    }
    copy.flush();
    closeFile(in);
    closeFile(fd);
    if (!copy.error().empty()) {
        problems_.report("Cannot copy to " + target + ": " + copy.error());
        return;
    }
    out.line("        1 file(s) copied.");
}

} // namespace sorvane::cmd
