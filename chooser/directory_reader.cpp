#include "chooser/directory_reader.h"

#include "chooser/file_pattern.h"
#include "platform/path.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace sorvane::chooser {

namespace {

void sortForDisplay(std::vector<std::string>& names) {
    std::vector<std::pair<std::u32string, std::string>> keyed;
    keyed.reserve(names.size());
    for (std::string& name : names)
        keyed.emplace_back(platform::foldCase(name), std::move(name));
    std::sort(keyed.begin(), keyed.end());
    names.clear();
    for (auto& entry : keyed)
        names.push_back(std::move(entry.second));
}

// The program's texts are UTF-8; on Windows std::filesystem would take and
// give plain strings in the ANSI code page. POSIX names stay the bytes they are.
fs::path systemPath(const std::string& text) {
#ifdef _WIN32
    return fs::path(std::u8string(text.begin(), text.end()));
#else
    return fs::path(text);
#endif
}

std::string programText(const fs::path& path) {
#ifdef _WIN32
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
#else
    return path.string();
#endif
}

} // namespace

std::optional<DirectoryContents> readDirectory(const std::string& path) {
    std::error_code error;
    fs::directory_iterator it(systemPath(path), error);
    if (error)
        return std::nullopt;
    DirectoryContents contents;
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        const fs::directory_entry& entry = *it;
        std::string name = programText(entry.path().filename());
        std::error_code statusError;
        // Follows links: a link to a directory is listed as a directory, a
        // dangling link as a file.
        if (entry.is_directory(statusError)) {
            if (name.front() != '.')
                contents.directories.push_back(std::move(name));
        } else {
            contents.files.push_back(std::move(name));
        }
    }
    if (error)
        return std::nullopt;
    sortForDisplay(contents.directories);
    sortForDisplay(contents.files);
    return contents;
}

std::string nearestReadableDirectory(const std::string& text, const std::string& baseDirectory) {
    const auto readable = [](const std::string& path) {
        std::error_code error;
        fs::directory_iterator it(systemPath(path), error);
        return !error;
    };
    if (!text.empty()) {
        std::string candidate = platform::absoluteCleanPath(text, baseDirectory);
        for (;;) {
            if (readable(candidate))
                return candidate;
            std::string parent = platform::parentPath(candidate);
            if (parent == candidate)
                break;
            candidate = std::move(parent);
        }
    }
    const std::string base = platform::absoluteCleanPath(baseDirectory, "/");
    if (readable(base))
        return base;
    // The root (on Windows, of the base directory's drive).
    return platform::absoluteCleanPath("/", baseDirectory);
}

} // namespace sorvane::chooser
