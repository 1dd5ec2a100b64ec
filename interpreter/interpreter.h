// Runs a listing script line by line, in this process.
#pragma once

#include "interpreter/listing/dir_listing.h"
#include "interpreter/opening/start_command.h"
#include "interpreter/output/output.h"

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
    void runDirCommand(const std::vector<Word>& arguments, Output& out, std::string& title);
    void runCopyCommand(const std::vector<Word>& arguments, Output& out);

    Launcher launch_;
    LocaleFormats formats_;
    Problems problems_;
};

} // namespace sorvane::cmd
