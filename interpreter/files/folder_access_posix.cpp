#include "interpreter/files/folder_access.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace sorvane::cmd {
namespace {

// Opens the directory at path, relative to base (a directory descriptor or
// AT_FDCWD). A path too long for the kernel in one piece (PATH_MAX) is walked
// one part at a time. With follow false no part may be a symbolic link.
// Returns -1 with errno set when the folder cannot be opened.
int openDirectory(int base, const std::string& path, bool follow) {
    const int nofollow = follow ? 0 : O_NOFOLLOW;
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK | nofollow;
    if (path.size() < PATH_MAX) {
        int fd = ::openat(base, path.c_str(), flags);
        if (fd >= 0 || errno != ENAMETOOLONG) {
            return fd;
        }
    }
    std::size_t at = 0;
    int current = base;
    if (!path.empty() && path.front() == '/') {
        current = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (current < 0) {
            return -1;
        }
    }
    std::string part;
    while (at < path.size()) {
        std::size_t slash = path.find('/', at);
        std::size_t end = slash == std::string::npos ? path.size() : slash;
        part.assign(path, at, end - at);
        at = end + 1;
        if (part.empty()) {
            continue;
        }
        bool last = at >= path.size() || path.find_first_not_of('/', at) == std::string::npos;
        int next = ::openat(current, part.c_str(),
                            last ? flags : (O_PATH | O_DIRECTORY | O_CLOEXEC | nofollow));
        int error = errno;
        if (current != base) {
            ::close(current);
        }
        if (next < 0) {
            errno = error;
            return -1;
        }
        current = next;
        if (last) {
            return current;
        }
    }
    // Nothing but separators: the starting folder itself.
    int fd = ::openat(current, ".", flags);
    int error = errno;
    if (current != base) {
        ::close(current);
    }
    errno = error;
    return fd;
}

OpenedFolder opened(int fd) {
    OpenedFolder result;
    result.handle = fd;
    result.error = fd < 0 ? errno : 0;
    return result;
}

} // namespace

OpenedFolder openFolder(const std::string& path) {
    return opened(openDirectory(AT_FDCWD, path, true));
}

OpenedFolder openFolderBelow(FolderHandle base, const std::string& relative) {
    return opened(openDirectory(static_cast<int>(base), relative, false));
}

OpenedFolder openFolderNoLinks(const std::string& path) {
    return opened(openDirectory(AT_FDCWD, path, false));
}

FolderHandle duplicateFolder(FolderHandle folder) {
    return ::fcntl(static_cast<int>(folder), F_DUPFD_CLOEXEC, 0);
}

void closeFolder(FolderHandle folder) {
    if (folder >= 0) {
        ::close(static_cast<int>(folder));
    }
}

std::size_t folderHandleLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return 1 << 20;
    }
    return static_cast<std::size_t>(limit.rlim_cur);
}

bool isDirectoryPath(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isDirectoryOfAnyLength(const std::string& path) {
    if (isDirectoryPath(path)) {
        return true;
    }
    if (errno != ENAMETOOLONG) {
        return false;
    }
    int fd = openDirectory(AT_FDCWD, path, true);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

std::string errorText(int error) {
    return std::strerror(error);
}

} // namespace sorvane::cmd
