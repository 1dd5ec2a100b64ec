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
