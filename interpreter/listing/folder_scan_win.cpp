/*
 * Reads one Windows folder in a single pass of the system's find functions and fills a FolderScan
 * with the entries to show, the names of subfolders to walk and the problems met. scan() checks
 * that the folder was opened, searches it for everything, and decides for each record whether it
 * is a subfolder, a link or a match. Matches pass through entryOf(), which converts times with
 * fromFileTime(), and then through the attribute filter. Sorting comes last, over whatever was
 * read.
 */
#include "interpreter/files/folder_access.h"
#include "interpreter/files/system_path_win.h"
#include "interpreter/listing/entry_order.h"
#include "interpreter/listing/folder_scan.h"
#include "interpreter/script/text.h"
#include "platform/unicode.h"
#include "platform/windows_handle.h"

namespace sorvane::cmd {
namespace {

// 100-nanosecond ticks since 1601 to the time since 1970.
Moment fromFileTime(const FILETIME& time) {
    constexpr std::int64_t kTicksFrom1601To1970 = 116444736000000000LL;
    const std::int64_t ticks =
        static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) |
                                  time.dwLowDateTime) -
        kTicksFrom1601To1970;
    // Whole seconds rounded down, so that the nanoseconds are never negative.
    std::int64_t seconds = ticks / 10000000;
    std::int64_t rest = ticks % 10000000;
    // Division truncates toward zero, so times before 1970 need a step down: -1 tick gives 0
    // seconds and rest -1, which becomes second -1 and 999999900 nanoseconds.
    if (rest < 0) {
        --seconds;
        rest += 10000000;
    }
    Moment result;
    result.seconds = seconds;
    result.nanoseconds = static_cast<std::uint32_t>(rest * 100);
    return result;
}

// The entry that the search found, with the attributes the file system keeps.
Entry entryOf(const WIN32_FIND_DATAW& found, bool dot, bool directory, bool link) {
    const DWORD flags = found.dwFileAttributes;
    Entry entry;
    entry.dot = dot;
    entry.setChanged(fromFileTime(found.ftLastWriteTime));
    entry.setAccessed(fromFileTime(found.ftLastAccessTime));
    unsigned attributes = 0;
    if (directory) {
        entry.kind = link ? Kind::LinkToDirectory : Kind::Directory;
        attributes |= kDirectory;
    } else {
        entry.kind = link ? Kind::Link : Kind::File;
        // The high half is widened before the shift, since a 32-bit value cannot be shifted by 32.
        // High 1 and low 0 make 4294967296 bytes.
        entry.size = (static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    }
    if (link) {
        attributes |= kLink;
    }
    if (flags & FILE_ATTRIBUTE_READONLY) {
        attributes |= kReadOnly;
    }
    if (flags & FILE_ATTRIBUTE_HIDDEN) {
        attributes |= kHidden;
    }
    if (flags & FILE_ATTRIBUTE_SYSTEM) {
        attributes |= kSystem;
    }
    if (flags & FILE_ATTRIBUTE_ARCHIVE) {
        attributes |= kArchive;
    }
    // Narrowed to eight bits, so every flag gathered above has to fit in them.
    entry.attributes = static_cast<std::uint8_t>(attributes);
    return entry;
}

} // namespace

FolderScanner::FolderScanner(const DirOptions& options, ScanHelpers* helpers)
    : options_(options), helpers_(helpers) {
    needDosAttributes_ = false; // they come with every entry
}

void FolderScanner::scan(OpenedFolder folder, const std::string& path, const std::string& pattern,
                         bool withSubfolders, bool keepOpen, FolderScan& result) {
    if (!folder.handle.valid()) {
        result.problems.push_back("Cannot read the directory " + problemPath(path) + ": " +
                                  errorText(folder.error));
        return;
    }
    std::wstring search = systemPath(path);
    if (search.empty() || search.back() != L'\\') {
        search += L'\\';
    }
    // The search asks for every name, not for the pattern, because subfolders that do not match
    // still have to be found.
    search += L'*';
    WIN32_FIND_DATAW found{};
    // The basic level leaves out the short 8.3 names, so a pattern is compared with long names
    // only.
    const platform::UniqueFindHandle find{FindFirstFileExW(search.c_str(), FindExInfoBasic, &found,
                                                           FindExSearchNameMatch, nullptr,
                                                           FIND_FIRST_EX_LARGE_FETCH)};
    if (!find.valid()) {
        DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) {
            // A drive's root holds no "." or "..": an empty root has nothing.
            result.readable = true;
            return;
        }
        result.problems.push_back("Cannot read the directory " + problemPath(path) + ": " +
                                  errorText(static_cast<int>(error)));
        return;
    }
    result.readable = true;
    // Handed over only once the search has started: a folder that cannot be searched keeps no
    // handle.
    if (keepOpen) {
        result.kept = std::move(folder.handle);
    }
    // "*.*" also means everything, so a name without a dot, such as "README", is listed.
    bool everything = pattern == "*" || pattern == "*.*";
    const platform::WildcardPattern wildcard(pattern);
    std::string name;
    do {
        name = platform::win::narrow(found.cFileName);
        bool dot = isDotName(name.c_str());
        bool matches = (everything || wildcard.matches(name)) && !(dot && options_.bare);
        DWORD flags = found.dwFileAttributes;
        bool directory = (flags & FILE_ATTRIBUTE_DIRECTORY) != 0;
        bool reparse = (flags & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        // dwReserved0 holds a tag only when the reparse attribute is set. Reparse points with
        // other tags count as plain files or folders.
        bool link = reparse && (found.dwReserved0 == IO_REPARSE_TAG_SYMLINK ||
                                found.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT);
        // Gathered before the match is tested: with "*.txt" the folder "docs" is not shown but is
        // still walked. Dot names and links are left out, as following them could lead the walk
        // round in circles.
        if (withSubfolders && !dot && directory && !link) {
            result.subfolders.push_back(name);
        }
        if (!matches) {
            // In a do-while loop this goes on to the condition, so the search still advances.
            continue;
        }

        const Entry entry = entryOf(found, dot, directory, link);
        const unsigned attributes = entry.attributes;

        // "." and ".." carry their folder's attributes; they are shown as
        // long as the listing shows folders.
        unsigned tested = dot ? attributes & ~(kHidden | kSystem) : attributes;
        if (passesAttributeFilter(options_, tested)) {
            result.shown.add(entry, name, std::string_view());
        }
    } while (FindNextFileW(find.get(), &found));
    // Read at once, before another call can replace it. After an error midway, the entries already
    // found stay in the result.
    DWORD error = GetLastError();
    if (error != ERROR_NO_MORE_FILES) {
        result.problems.push_back("Cannot read the directory " + problemPath(path) + ": " +
                                  errorText(static_cast<int>(error)));
    }
    sortEntries(result.shown, options_.sort);
    if (withSubfolders) {
        sortSubfolders(result.subfolders, options_.sort);
    }
}

} // namespace sorvane::cmd
