#include "interpreter/files/folder_access.h"
#include "interpreter/listing/entry_order.h"
#include "interpreter/listing/folder_scan.h"
#include "interpreter/script/text.h"
#include "platform/unicode.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane::cmd {

FolderScanner::FolderScanner(const DirOptions& options) : options_(options), linkBuffer_(PATH_MAX) {
    needDosAttributes_ =
        options.verbose || !options.attributeSwitch ||
        ((options.required | options.excluded) & (kHidden | kSystem | kArchive | kReadOnly)) != 0;
}

void FolderScanner::scan(OpenedFolder folder, const std::string& path, const std::string& pattern,
                         bool withSubfolders, bool keepOpen, FolderScan& result) {
    const int fd = static_cast<int>(folder.handle);
    DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        int error = fd >= 0 ? errno : folder.error;
        if (fd >= 0) {
            ::close(fd);
        }
        result.problems.push_back("Cannot read the directory " + problemPath(path) + ": " +
                                  errorText(error));
        return;
    }
    result.readable = true;
    int folderFd = ::dirfd(dir);
    if (keepOpen) {
        result.kept = duplicateFolder(folderFd);
    }
    bool everything = pattern == "*" || pattern == "*.*";
    const platform::WildcardPattern wildcard(pattern);
    struct stat info {};
    // Entries that vanish between reading the folder and looking at them are
    // simply gone; any other failure is reported once for the folder.
    std::uint64_t unreadable = 0;
    int unreadableError = 0;
    while (true) {
        errno = 0;
        dirent* item = ::readdir(dir);
        if (!item) {
            if (errno != 0) {
                result.problems.push_back("Cannot read the directory " + problemPath(path) + ": " +
                                          errorText(errno));
            }
            break;
        }
        const char* name = item->d_name;
        bool dot = isDotName(name);
        bool matches = (everything || wildcard.matches(name)) && !(dot && options_.bare);
        bool maybeFolder =
            withSubfolders && !dot && (item->d_type == DT_DIR || item->d_type == DT_UNKNOWN);
        if (!matches && !maybeFolder) {
            continue;
        }
        if (::fstatat(folderFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT && !dot) {
                ++unreadable;
                unreadableError = errno;
            }
            continue;
        }
        if (maybeFolder && S_ISDIR(info.st_mode)) {
            result.subfolders.emplace_back(name);
        }
        if (!matches) {
            continue;
        }

        Entry entry;
        entry.dot = dot;
        entry.setChanged({static_cast<std::int64_t>(info.st_mtim.tv_sec),
                          static_cast<std::uint32_t>(info.st_mtim.tv_nsec)});
        entry.setAccessed({static_cast<std::int64_t>(info.st_atim.tv_sec),
                           static_cast<std::uint32_t>(info.st_atim.tv_nsec)});
        unsigned attributes = 0;
        std::size_t targetLength = 0;
        mode_t mode = info.st_mode;
        if (S_ISREG(mode)) {
            entry.kind = Kind::File;
            entry.size = static_cast<std::uint64_t>(info.st_size);
        } else if (S_ISDIR(mode)) {
            entry.kind = Kind::Directory;
            attributes |= kDirectory;
        } else if (S_ISLNK(mode)) {
            attributes |= kLink;
            struct stat target {};
            if (::fstatat(folderFd, name, &target, 0) == 0 && S_ISDIR(target.st_mode)) {
                entry.kind = Kind::LinkToDirectory;
                attributes |= kDirectory;
            } else {
                entry.kind = Kind::Link;
            }
            ssize_t length = ::readlinkat(folderFd, name, linkBuffer_.data(), linkBuffer_.size());
            if (length > 0) {
                targetLength = static_cast<std::size_t>(length);
            }
        } else if (S_ISFIFO(mode)) {
            entry.kind = Kind::Fifo;
        } else if (S_ISSOCK(mode)) {
            entry.kind = Kind::Socket;
        } else if (S_ISCHR(mode)) {
            entry.kind = Kind::CharDevice;
        } else if (S_ISBLK(mode)) {
            entry.kind = Kind::BlockDevice;
        } else {
            entry.kind = Kind::Other;
        }
        if (!dot && name[0] == '.') {
            attributes |= kHidden;
        }
        if (!S_ISLNK(mode) && (mode & S_IWUSR) == 0) {
            attributes |= kReadOnly;
        }
        std::optional<StoredDosAttributes> stored;
        if (needDosAttributes_ && !dot) {
            stored = dos_.read(folderFd, path, name, static_cast<std::uint64_t>(info.st_dev));
            if (stored) {
                if (stored->bits & kDosHidden) {
                    attributes |= kHidden;
                }
                if (stored->bits & kDosSystem) {
                    attributes |= kSystem;
                }
                if (stored->bits & kDosArchive) {
                    attributes |= kArchive;
                }
                // Samba keeps read-only here, not in the permissions.
                if ((stored->bits & kDosReadOnly) && !S_ISLNK(mode)) {
                    attributes |= kReadOnly;
                }
            }
        }
        if ((!stored || stored->archiveAsUnstored) && S_ISREG(mode)) {
            attributes |= kArchive;
        }
        entry.attributes = static_cast<std::uint8_t>(attributes);

        bool passes = options_.attributeSwitch
                          ? (attributes & options_.required) == options_.required &&
                                (attributes & options_.excluded) == 0
                          : (attributes & (kHidden | kSystem)) == 0;
        if (passes) {
            result.shown.add(entry, name, std::string_view(linkBuffer_.data(), targetLength));
        }
    }
    ::closedir(dir);
    if (unreadable > 0) {
        result.problems.push_back("Cannot read " + std::to_string(unreadable) +
                                  (unreadable == 1 ? " entry" : " entries") + " of the directory " +
                                  problemPath(path) + ": " + errorText(unreadableError));
    }
    sortEntries(result.shown, options_.sort);
    if (withSubfolders) {
        sortSubfolders(result.subfolders, options_.sort);
    }
}

} // namespace sorvane::cmd
