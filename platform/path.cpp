#include "platform/path.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace sorvane::platform {
namespace {

// '/' everywhere, and the backslash too on Windows.
bool isSeparator(char c) {
    return c == '/' || c == static_cast<char>(fs::path::preferred_separator);
}

// The program's texts are UTF-8; std::filesystem would take a plain string
// in the system's code page on Windows.
fs::path fromUtf8(std::string_view text) {
    return fs::path(std::u8string(text.begin(), text.end()));
}

std::string toUtf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The length of "\\server\share" at the start of a Windows path (either
// separator), 0 where there is none: GCC 12's std::filesystem takes no share
// for a root. Always 0 on POSIX, where "//server" is a plain absolute path.
std::size_t shareRootLength(std::string_view path) {
    if (fs::path::preferred_separator != '\\' || path.size() < 3 || !isSeparator(path[0]) ||
        !isSeparator(path[1]) || isSeparator(path[2])) {
        return 0;
    }
    std::size_t server = 2;
    while (server < path.size() && !isSeparator(path[server])) {
        ++server;
    }
    std::size_t share = server + 1;
    while (share < path.size() && !isSeparator(path[share])) {
        ++share;
    }
    return share > server + 1 ? share : 0;
}

// A path on a share made clean below the share's root, which ".." never
// leaves; the share's root itself keeps its separator ("\\server\share\").
std::string cleanSharePath(std::string_view path, std::size_t rootLength) {
    std::string root(path.substr(0, rootLength));
    for (char& c : root) {
        if (c == '/') {
            c = '\\';
        }
    }
    std::string rest =
        toUtf8(fromUtf8("\\" + std::string(path.substr(rootLength))).lexically_normal());
    while (rest.size() > 1 && rest.back() == '\\') {
        rest.pop_back();
    }
    return root + rest;
}

} // namespace

std::string joinPath(std::string_view directory, std::string_view name) {
    std::string path;
    path.reserve(directory.size() + 1 + name.size());
    path = directory;
    if (directory.empty() || !isSeparator(directory.back())) {
        path += static_cast<char>(fs::path::preferred_separator);
    }
    path += name;
    return path;
}

std::string absoluteCleanPath(std::string_view path, std::string_view base) {
    if (std::size_t share = shareRootLength(path)) {
        return cleanSharePath(path, share);
    }
    if (std::size_t share = shareRootLength(base); share && !fromUtf8(path).has_root_name()) {
        // Relative to a folder on a share, or to the share's root ("\\x").
        const fs::path relative = fromUtf8(path);
        std::string whole = relative.has_root_directory()
                                ? std::string(base.substr(0, share)) + std::string(path)
                                : joinPath(base, path);
        return cleanSharePath(whole, share);
    }
    // operator/ keeps an absolute path as it is and puts a relative one
    // below base.
    fs::path clean = (fromUtf8(base) / fromUtf8(path)).lexically_normal();
    if (!clean.has_relative_path()) {
        // The root: one separator ("///" stays as it is when normalised), on
        // Windows after the drive ("C:\").
        return toUtf8(clean.root_name()) + static_cast<char>(fs::path::preferred_separator);
    }
    // "/a/b/" is "/a/b".
    if (!clean.has_filename()) {
        clean = clean.parent_path();
    }
    return toUtf8(clean);
}

std::string parentPath(std::string_view path) {
    if (std::size_t share = shareRootLength(path)) {
        return cleanSharePath(std::string(path) + "\\..", share);
    }
    const fs::path whole = fromUtf8(path);
    if (!whole.has_relative_path()) {
        return std::string(path);
    }
    return toUtf8(whole.parent_path());
}

std::string currentDirectory() {
    std::error_code error;
    fs::path current = fs::current_path(error);
    if (error || current.empty()) {
        return std::string(1, static_cast<char>(fs::path::preferred_separator));
    }
    return toUtf8(current);
}

} // namespace sorvane::platform
