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

// The absolute, clean form of a path typed by the user: relative paths are
// taken from the base directory, "." and ".." and doubled separators are
// resolved by text, a trailing separator is dropped (except at the root).
std::string absoluteCleanPath(const std::string& path, const std::string& baseDirectory);

// The folder to open for a text that may not name a readable directory (it
// may end in a file pattern, or name nothing that exists): the text itself
// when it is one, else the nearest readable folder above it, else the base
// directory, else the root.
std::string nearestReadableDirectory(const std::string& text, const std::string& baseDirectory);

// The parent of a clean absolute path; the root is its own parent.
std::string parentPath(const std::string& path);

// A directory and a name within it, without doubling the separator at the root.
std::string joinPath(const std::string& directory, const std::string& name);

} // namespace sorvane::chooser
