// The file list's pattern: which patterns it takes and which names they match.
#pragma once

#include "platform/unicode.h"

#include <string>
#include <string_view>

namespace sorvane::chooser {

// The pattern the file list starts with and falls back to.
inline constexpr std::string_view kAllFiles = "*.*";

// A pattern names files within one directory: the file list refuses one that
// holds a path separator or a control character. An empty pattern is taken
// (it matches nothing), so that clearing the text to type a new pattern is no
// error.
bool patternRefused(std::string_view pattern);

// Matches a file name against a pattern as the command interpreter does (the
// platform's wildcard patterns: "*", "?", case ignored, "*.*" for every name,
// "*." for names without an extension). As in the shell, a name that begins
// with a dot (a hidden file) matches only a pattern that begins with a dot;
// an empty pattern matches nothing.
bool matchesPattern(std::string_view pattern, std::string_view name);

// The same match with the pattern prepared once, for filtering many names.
class FilePattern {
public:
    explicit FilePattern(std::string_view pattern);
    bool matches(std::string_view name) const;

private:
    platform::WildcardPattern pattern_;
    bool empty_ = true;
    bool hidden_ = false; // begins with a dot
};

// Orders names for display: without regard to case first, then by their bytes
// so that the order is total.
bool nameLess(std::string_view a, std::string_view b);

} // namespace sorvane::chooser
