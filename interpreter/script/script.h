// Reading a listing script and splitting its lines into words the way the
// Windows command interpreter does for the commands that Sorvane writes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::cmd {

// Splits a whole script text into its lines: CR LF or LF ends a line, a lone
// CR at the very end is dropped, lines that are empty or hold only blanks are
// skipped. The bytes are kept as they are (UTF-8 on Linux).
std::vector<std::string> splitScriptLines(std::string_view text);

// Reads the whole file at once, so that a later rewrite of the script can
// never be read half old, half new. std::nullopt with *error set on failure.
std::optional<std::string> readScriptFile(const std::string& path, std::string* error);

struct Word {
    std::string text;
    // Any part of the word stood in double quotes; such a word is never a
    // switch.
    bool quoted = false;
};

struct Redirection {
    Word target;
    bool append = false; // ">>" instead of ">"
};

struct CommandLine {
    std::vector<Word> words;
    // The last output redirection of the line, if any.
    std::optional<Redirection> output;
    // A ">" that was not followed by a target.
    bool redirectionWithoutTarget = false;
    // A NUL byte stood somewhere in the line: no name or switch holds one,
    // and the system would read any text only up to it.
    bool holdsNul = false;
};

// Splits one line: a double quote toggles quoting (the quotes themselves are
// dropped), blanks and tabs outside quotes separate words, ">" or ">>"
// outside quotes begins a redirection whose target is the next word, and
// "%%" reads as "%". Nothing else is special.
CommandLine splitCommandLine(std::string_view line);

} // namespace sorvane::cmd
