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

} // namespace

std::optional<DirectoryContents> readDirectory(const std::string& path) {
    std::error_code error;
    fs::directory_iterator it(fs::path(path), error);
    if (error)
        return std::nullopt;
    DirectoryContents contents;
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        const fs::directory_entry& entry = *it;
        std::string name = entry.path().filename().string();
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

std::string parentPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string nearestReadableDirectory(const std::string& text, const std::string& baseDirectory) {
    const auto readable = [](const std::string& path) {
        std::error_code error;
        fs::directory_iterator it(fs::path(path), error);
        return !error;
    };
    if (!text.empty()) {
        std::string candidate = platform::absoluteCleanPath(text, baseDirectory);
        for (;;) {
            if (readable(candidate))
                return candidate;
            if (candidate == "/")
                break;
            candidate = parentPath(candidate);
        }
    }
    const std::string base = platform::absoluteCleanPath(baseDirectory, "/");
    if (readable(base))
        return base;
    return "/";
}

} // namespace sorvane::chooser
