// Paths of a listing: what a dir argument points at.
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

} // namespace sorvane::cmd
