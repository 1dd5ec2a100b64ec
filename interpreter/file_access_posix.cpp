/*
 * Carries out a command's file reads and writes on POSIX descriptors. A replacing write checks
 * replaceableByRename, fills the file from createFileBeside and finishes with moveIntoPlace; other
 * targets are opened in place by openForWriting. lastFileError reads errno, so it must be called
 * before another system call overwrites it.
 */
#include "interpreter/file_access.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane::cmd {

int standardOutput() {
    return STDOUT_FILENO;
}

const char* nullDevicePath() {
    return "/dev/null";
}

bool replaceableByRename(const std::string& path) {
    // lstat does not follow links, so a symbolic link is not regular here and is not renamed over.
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        return errno == ENOENT;
    }
    return S_ISREG(info.st_mode);
}

int createFileBeside(const std::string& path, std::string* temporary) {
    std::string name = path + ".XXXXXX";
    // mkostemp fills in the X's inside name and creates the file with mode 0600; under umask 022
    // the fchmod below makes it 0644.
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    // As a file that ">" creates: the permissions the umask leaves.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    *temporary = name;
    return fd;
}

std::optional<std::string> moveIntoPlace(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        return std::string(std::strerror(errno));
    }
    return std::nullopt;
}

void removeFileAt(const std::string& path) {
    ::unlink(path.c_str());
}

int openForWriting(const std::string& path, bool append, std::string* error) {
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
    int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0 && error) {
        *error = std::strerror(errno);
    }
    return fd;
}

int openForReading(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    // A folder opens read-only without error, so its type has to be checked afterwards.
    if (fd >= 0 && (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool isSameFile(int fd, const std::string& path) {
    struct stat open {
    }, named{};
    // Device and inode together identify a file, so hard links and symbolic links to it match too.
    return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

long readFrom(int fd, char* buffer, std::size_t size) {
    while (true) {
        ssize_t got = ::read(fd, buffer, size);
        // A signal can interrupt the read before any data arrives; only that failure is retried.
        if (got >= 0 || errno != EINTR) {
            return static_cast<long>(got);
        }
    }
}

bool rewindFile(int fd) {
    return ::lseek(fd, 0, SEEK_SET) == 0;
}

void closeFile(int fd) {
    ::close(fd);
}

std::string lastFileError() {
    return std::strerror(errno);
}

} // namespace sorvane::cmd
