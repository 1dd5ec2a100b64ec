// Runs a listing script line by line, in this process.
#pragma once

#include "interpreter/listing/dir_listing.h"
#include "interpreter/opening/start_command.h"
#include "interpreter/output/output.h"
#include "interpreter/script/script.h"

#include <optional>
#include <string>

namespace sorvane::cmd {

class Interpreter {
public:
    // launch starts the programs of `start`.
    explicit Interpreter(Launcher launch, LocaleFormats formats = LocaleFormats::current());

    // Reads the whole script first, then runs its lines in order.
    void runScriptFile(const std::string& path);
    void runScriptText(const std::string& text);
    // Runs one line; false when the line ends the script ("exit").
    bool runLine(const std::string& line);

    const Problems& problems() const { return problems_; }
    Problems& problems() { return problems_; }

private:
    // The command a line names (its first word, lower case, without an '@'),
    // or std::nullopt when there is none to run: a remark, an empty line, or a
    // line reported as wrong.
    std::optional<std::string> commandToRun(CommandLine& line);
    // Runs the command with its output on fd; false when the output could not
    // be written whole.
    bool runCommand(const std::string& command, const std::vector<Word>& arguments, int fd,
                    std::string& title);
    void runDirCommand(const std::vector<Word>& arguments, Output& out, std::string& title);
    void runCopyCommand(const std::vector<Word>& arguments, Output& out);
    // Copies the open source file in to target (a file, a folder to copy
    // into, or a device).
    void copyToFile(int in, const std::string& source, std::string target, Output& out);

    Launcher launch_;
    LocaleFormats formats_;
    Problems problems_;
};

} // namespace sorvane::cmd
