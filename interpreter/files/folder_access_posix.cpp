#include "interpreter/files/folder_access.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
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
    // The folder reached so far: base itself (not ours to close) or one we
    // opened on the way.
    OwnedFolder opened;
    if (!path.empty() && path.front() == '/') {
        opened.reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!opened.valid()) {
            return -1;
        }
    }
    auto current = [&] { return opened.valid() ? static_cast<int>(opened.get()) : base; };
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
        int next = ::openat(current(), part.c_str(),
                            last ? flags : (O_PATH | O_DIRECTORY | O_CLOEXEC | nofollow));
        if (next < 0) {
            int error = errno;
            opened.reset();
            errno = error;
            return -1;
        }
        if (last) {
            return next;
        }
        opened.reset(next);
    }
    // Nothing but separators: the starting folder itself.
    int fd = ::openat(current(), ".", flags);
    int error = errno;
    opened.reset();
    errno = error;
    return fd;
}

OpenedFolder opened(int fd) {
    OpenedFolder result;
    result.error = fd < 0 ? errno : 0;
    result.handle.reset(fd < 0 ? kNoFolder : fd);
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

OwnedFolder duplicateFolder(FolderHandle folder) {
    const int fd = ::fcntl(static_cast<int>(folder), F_DUPFD_CLOEXEC, 0);
    return OwnedFolder(fd < 0 ? kNoFolder : fd);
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

unsigned processorsAvailable() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) {
            return static_cast<unsigned>(count);
        }
    }
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<unsigned>(online) : 1u;
}

bool onSlowFileSystem(FolderHandle folder) {
    struct statfs info {};
    if (::fstatfs(static_cast<int>(folder), &info) != 0) {
        return false;
    }
    // The kernel's magic numbers of the network and user-space file systems.
    switch (static_cast<std::uint32_t>(info.f_type)) {
    case 0x65735546u: // FUSE (sshfs, bindfs, ntfs-3g, ...)
    case 0x6969u:     // NFS
    case 0xFF534D42u: // CIFS
    case 0xFE534D42u: // SMB 2 and later
    case 0x517Bu:     // SMB
    case 0x01021997u: // 9P
    case 0x00C36400u: // Ceph
    case 0x5346414Fu: // AFS
    case 0x73757245u: // Coda
    case 0x47504653u: // GPFS
    case 0x0BD00BD0u: // Lustre
        return true;
    default:
        return false;
    }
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
    return OwnedFolder(openDirectory(AT_FDCWD, path, true)).get() >= 0;
}

std::string errorText(int error) {
    return std::strerror(error);
}

} // namespace sorvane::cmd
