#include "interpreter/interpreter.h"

#include "interpreter/files/file_access.h"
#include "interpreter/files/folder_access.h"
#include "interpreter/printing/printer.h"
#include "interpreter/script/script.h"
#include "interpreter/script/text.h"
#include "platform/text_file.h"

#include <new>

namespace sorvane::cmd {
namespace {

// What cmd says when a command runs out of memory.
constexpr const char* kNotEnoughMemory =
    "Not enough memory resources are available to process this command.";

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

// The reason a file is not replaced, in the interpreter's words where it has
// its own.
std::string refusalText(platform::Refusal refusal, const std::string& reason) {
    return refusal == platform::Refusal::ReadOnly ? std::string(platform::kAccessDenied) : reason;
}

// Where one command line's output goes, set up before the command runs.
struct Destination {
    int fd = standardOutput();
    platform::UniqueFd owned; // fd, where it was opened for this line
    bool printer = false;
    std::string problem;
    // A replaced file is written as a new file beside it that takes its place
    // only when the command wrote all of it, so that a reader (the viewer, or
    // a listing started again while this one runs) never sees half of it, a
    // failure leaves the old file as it was, and a run that is killed leaves
    // nothing behind.
    platform::ReplacementFile replacement;
    std::string path;

    // Writes to opened and owns it; false when it is not open.
    bool take(platform::UniqueFd opened) {
        fd = opened.get();
        owned = std::move(opened);
        return owned.valid();
    }
};

Destination openDestination(const CommandLine& line) {
    Destination destination;
    if (!line.output) {
        return destination;
    }
    const std::string& target = line.output->target.text;
    if (isPrinterDevice(target)) {
        if (!destination.take(platform::UniqueFd{createSpoolFile(&destination.problem)})) {
            destination.problem = "Cannot prepare the print job: " + destination.problem;
            return destination;
        }
        destination.printer = true;
        return destination;
    }
    std::string path = isNullDevice(target) ? std::string(nullDevicePath()) : slashes(target);
    destination.path = path;
    if (line.output->append || isNullDevice(target)) {
        destination.take(openInPlace(path, true, &destination.problem));
        return destination;
    }
    std::string reason;
    platform::Refusal refusal = platform::Refusal::None;
    destination.replacement = platform::ReplacementFile::create(path, &reason, &refusal);
    if (destination.replacement.valid()) {
        destination.fd = destination.replacement.fd();
        return destination;
    }
    if (refusal != platform::Refusal::NotRegular) {
        destination.problem = "Cannot write to " + path + ": " + refusalText(refusal, reason);
        return destination;
    }
    // A device or a pipe (or a link to one) is written as it is.
    destination.take(openInPlace(path, false, &destination.problem));
    return destination;
}

// What a failure of a command is reported as: a copy to the printer prints
// the previous report, start shows it, everything else lists.
Activity activityOf(const std::string& command, const std::vector<Word>& arguments) {
    if (command == "start") {
        return Activity::Viewing;
    }
    if (command == "copy") {
        for (const Word& word : arguments) {
            if (isPrinterDevice(word.text)) {
                return Activity::Printing;
            }
        }
    }
    return Activity::Listing;
}

void runEcho(const std::vector<Word>& arguments, Output& out) {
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
        try {
            if (!runLine(line)) {
                break;
            }
        } catch (const std::bad_alloc&) {
            // Out of memory outside a command's own work (its command
            // line, its output file): what it would have written is not
            // there, so nothing after it runs.
            problems_.report(kNotEnoughMemory);
            break;
        }
    }
}

bool Interpreter::runLine(const std::string& text) {
    CommandLine line = splitCommandLine(text);
    problems_.setActivity(Activity::Listing);
    const std::optional<std::string> command = commandToRun(line);
    if (!command) {
        return true;
    }
    if (*command == "exit") {
        return false;
    }
    std::vector<Word> arguments(line.words.begin() + 1, line.words.end());
    problems_.setActivity(activityOf(*command, arguments));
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
    bool written = runCommand(*command, arguments, destination.fd, title);
    if (destination.printer) {
        problems_.setActivity(Activity::Printing);
        if (!written) {
            problems_.report("Nothing was sent to the printer.");
        } else {
            std::string notice;
            if (auto error = printThroughSpooler(destination.fd, title, formats_, &notice)) {
                problems_.report("Cannot print \"" + title + "\": " + *error);
            } else if (!notice.empty()) {
                problems_.report(notice);
            }
        }
    }
    destination.owned.reset();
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

std::optional<std::string> Interpreter::commandToRun(CommandLine& line) {
    if (line.words.empty()) {
        if (line.output || line.redirectionWithoutTarget || line.holdsNul) {
            problems_.report("The syntax of the command is incorrect.");
        }
        return std::nullopt;
    }
    std::string name = line.words.front().text;
    if (!line.words.front().quoted && !name.empty() && name.front() == '@') {
        name.erase(0, 1);
        if (name.empty()) {
            line.words.erase(line.words.begin());
            if (line.words.empty()) {
                return std::nullopt;
            }
            name = line.words.front().text;
        }
    }
    std::string command = line.words.front().quoted ? std::string() : lowerAscii(name);
    if (command == "rem" || command.rfind("::", 0) == 0) {
        return std::nullopt;
    }
    if (command == "exit") {
        return command;
    }
    bool known = command == "dir" || command == "start" || command == "copy" || command == "echo" ||
                 command == "cls";
    if (!known) {
        problems_.report("'" + name +
                         "' is not recognized as an internal or external command, operable "
                         "program or batch file.");
        return std::nullopt;
    }
    if (line.redirectionWithoutTarget || line.holdsNul) {
        problems_.report("The syntax of the command is incorrect.");
        return std::nullopt;
    }
    return command;
}

bool Interpreter::runCommand(const std::string& command, const std::vector<Word>& arguments, int fd,
                             std::string& title) {
    Output out(fd);
    bool written = true;
    try {
        if (command == "dir") {
            runDirCommand(arguments, out, title);
        } else if (command == "start") {
            runStart(arguments, launch_, problems_);
        } else if (command == "copy") {
            runCopyCommand(arguments, out);
        } else if (command == "echo") {
            runEcho(arguments, out);
        }
    } catch (const std::bad_alloc&) {
        // The output is not whole: it replaces no file and is not
        // printed, and the script ends here.
        problems_.report(kNotEnoughMemory);
        written = false;
    }
    out.flush();
    if (!out.error().empty()) {
        written = false;
        if (command != "dir") {
            problems_.report("Cannot write the output: " + out.error());
        }
    }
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
    bool regular = false;
    const platform::UniqueFd input = openSource(source, &regular);
    if (!input.valid()) {
        problems_.report("The system cannot find the file specified: " + source);
        return;
    }
    const int in = input.get();
    if (!regular) {
        problems_.report("Cannot copy " + source + ": " + platform::kNotARegularFile);
        return;
    }
    std::string target = paths.size() == 2 ? paths[1] : std::string(".");
    if (isPrinterDevice(target)) {
        std::string notice;
        if (auto error = printThroughSpooler(in, listingFileTitle(in, baseName(source)), formats_,
                                             &notice)) {
            problems_.report("Cannot print \"" + source + "\": " + *error);
            return;
        }
        if (!notice.empty()) {
            problems_.report(notice);
        }
        out.line("        1 file(s) copied.");
        return;
    }
    copyToFile(in, source, target, out);
}

void Interpreter::copyToFile(int in, const std::string& source, std::string target, Output& out) {
    target = isNullDevice(target) ? std::string(nullDevicePath()) : slashes(target);
    if (isDirectoryPath(target)) {
        target += '/';
        target += baseName(source);
    }
    if (isSameFile(in, target)) {
        problems_.report("The file cannot be copied onto itself: " + source);
        return;
    }
    std::string reason;
    platform::Refusal refusal = platform::Refusal::None;
    platform::ReplacementFile replacement =
        platform::ReplacementFile::create(target, &reason, &refusal);
    platform::UniqueFd inPlace;
    int fd = replacement.valid() ? replacement.fd() : -1;
    if (!replacement.valid() && refusal == platform::Refusal::NotRegular) {
        inPlace = openInPlace(target, false, &reason);
        fd = inPlace.get();
    } else if (!replacement.valid()) {
        reason = "Cannot copy to " + target + ": " + refusalText(refusal, reason);
    }
    if (fd < 0) {
        problems_.report(reason);
        return;
    }
    Output copy(fd, Output::Bytes);
    char buffer[65536];
    long got;
    while ((got = readFrom(in, buffer, sizeof buffer)) > 0) {
        copy.write(std::string_view(buffer, static_cast<std::size_t>(got)));
    }
    copy.flush();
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
