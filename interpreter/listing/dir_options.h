// The arguments of `dir`: what to list and how.
#pragma once

#include "interpreter/script/script.h"

#include <optional>
#include <string>
#include <vector>

namespace sorvane::cmd {

// Attribute bits of a listed entry.
enum Attribute : unsigned {
    kDirectory = 1u << 0, // D
    kHidden = 1u << 1,    // H
    kSystem = 1u << 2,    // S
    kReadOnly = 1u << 3,  // R
    kArchive = 1u << 4,   // A
    kLink = 1u << 5,      // L (a symbolic link)
};

struct SortCriterion {
    // 'N' name, 'E' extension, 'S' size, 'D' date and time of last change,
    // 'A' date last accessed, 'G' directories first.
    char letter = 'N';
    bool reverse = false;
    bool operator==(const SortCriterion&) const = default;
};

struct DirOptions {
    // Paths or patterns to list; empty means the current directory.
    std::vector<std::string> specs;

    // Sort letters in priority order. Whatever they leave equal is ordered by
    // name, and so is everything when there are none.
    std::vector<SortCriterion> sort;

    // /A given: hidden and system entries are no longer left out; only the
    // entries that have every attribute in `required` and none in `excluded`
    // are listed.
    bool attributeSwitch = false;
    unsigned required = 0;
    unsigned excluded = 0;

    bool subdirectories = false;     // /S
    bool verbose = false;            // /V
    bool wide = false;               // /W
    bool bare = false;               // /B
    bool lowercase = false;          // /L
    bool thousandsSeparators = true; // /-C turns them off

    bool operator==(const DirOptions&) const = default;
};

struct DirParse {
    DirOptions options;
    // Why the arguments cannot be used ("Invalid switch - ..."); the command
    // then lists nothing.
    std::optional<std::string> error;
};

// Reads the words after "dir". An unquoted word that begins with "/" and reads
// as switches is switches (several may be joined, as in "/S/B"); any other
// word, and every quoted word, is a path. Switch letters are read without
// regard to case. A blank ends a switch word, so "/O:GN   " is "/O:GN"
// followed by separators. An unquoted word of upper-case sort letters right
// after a sort switch ("/O:S N" as written by a hand-edited priority with a
// gap) continues that sort order instead of naming a path.
DirParse parseDirArguments(const std::vector<Word>& words);

// Parses the text of one switch word without its leading context, e.g.
// "/O:G-N" or "/A:-HS" or "/S/B", into options. Returns the error text when
// the word does not read as switches.
std::optional<std::string> applySwitchWord(const std::string& word, DirOptions& options);

} // namespace sorvane::cmd
