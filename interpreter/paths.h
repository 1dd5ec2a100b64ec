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
// Inside the interpreter "/" separates the parts on every system; the root
// is "/" on POSIX, "C:/" or "//server/share/" on Windows.
std::string normalisePath(const std::string& path);

// The length of the root that begins path ("/", "C:/", "//server/share/");
// 0 for a relative path. The system's own rule.
std::size_t rootLength(std::string_view path);

// spec (with "/" separators) as an absolute path: relative ones are taken
// from the current directory cwd. The system's own rule.
std::string anchoredPath(const std::string& spec, const std::string& cwd);

// A path as the listing shows it: with the system's separator.
std::string nativePath(std::string path);

// True for a root ("/", "C:/"); the folder above a path, the root being its
// own parent.
bool isRootPath(const std::string& path);
std::string parentFolder(const std::string& path);

// folder + "/" + name, without doubling the separator after "/".
std::string joinPath(const std::string& folder, std::string_view name);

} // namespace sorvane::cmd
