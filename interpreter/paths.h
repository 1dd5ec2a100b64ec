// Paths of a listing: what a dir argument points at, and joining names onto
// folders.
#pragma once

#include <string>
#include <string_view>

namespace sorvane::cmd {

// Where a spec points: the folder to read and the pattern its names must
// match. "\\" and "/" both separate parts.
struct SpecTarget {
    std::string folder;  // absolute, without a trailing "/" (except "/")
    std::string pattern; // "*" for a whole directory
};
// Resolves spec against the current directory (cwd): a directory is listed
// whole; otherwise the last part is the pattern. Pure: looks at the file
// system only through isDirectory.
SpecTarget resolveSpec(std::string spec, const std::string& cwd,
                       bool (*isDirectory)(const std::string& path));

// Lexically normalised absolute path: no ".", "..", or doubled separators.
std::string normalisePath(const std::string& path);

// folder + "/" + name, without doubling the separator after "/".
std::string joinPath(const std::string& folder, std::string_view name);

} // namespace sorvane::cmd
