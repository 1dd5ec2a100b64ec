// Paths as plain texts: joining, cleaning up and the current directory. The
// same rules on every platform; std::filesystem knows each platform's
// separators and, on Windows, its drive letters.
#pragma once

#include <string>
#include <string_view>

namespace sorvane::platform {

// The directory and a name within it, with one separator between them (none
// added when the directory already ends with one, as the root does).
std::string joinPath(std::string_view directory, std::string_view name);

// The path made absolute against base when it is relative, with "." and ".."
// parts resolved lexically (".." at the root stays at the root), doubled
// separators merged and no separator at the end but the root's.
std::string absoluteCleanPath(std::string_view path, std::string_view base);

// The parent of a clean absolute path; the root is its own parent.
std::string parentPath(std::string_view path);

// The current directory of the process; the root when the system cannot say
// (the folder was removed, or a folder above it cannot be read).
std::string currentDirectory();

} // namespace sorvane::platform
