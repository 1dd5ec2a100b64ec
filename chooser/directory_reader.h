// Reading one directory for the directory and file lists.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sorvane::chooser {

struct DirectoryContents {
    // Names of the subdirectories (links to directories included), without
    // the hidden ones that begin with a dot; in display order.
    std::vector<std::string> directories;
    // Names of everything else, hidden files included; in display order.
    std::vector<std::string> files;
};

// Reads an absolute directory path. Nothing when the directory cannot be
// opened or read to the end (it does not exist, is no directory, or may not
// be read).
std::optional<DirectoryContents> readDirectory(const std::string& path);

// The folder to open for a text that may not name a readable directory (it
// may end in a file pattern, or name nothing that exists): the text itself
// when it is one, else the nearest readable folder above it, else the base
// directory, else the root.
std::string nearestReadableDirectory(const std::string& text, const std::string& baseDirectory);

} // namespace sorvane::chooser
