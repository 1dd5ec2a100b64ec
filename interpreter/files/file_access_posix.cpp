#include "interpreter/files/file_access.h"
#include "platform/text_file.h"

#include <cerrno>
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

int openInPlace(const std::string& path, bool append, std::string* problem) {
    // The links on the way are followed here, by the rules of replaced files
    // (a link another user made in a shared folder is not), and the place
    // found is opened without following a link again.
    std::string reason;
    auto place = platform::followLinks(path, &reason);
    struct stat info {};
    if (place && ::stat(place->c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        (info.st_mode & S_IWUSR) == 0) {
        reason = platform::kAccessDenied; // read-only, root included
        place.reset();
    }
    if (!place) {
        if (problem) {
            *problem = "Cannot write to " + path + ": " + reason;
        }
        return -1;
    }
    int flags = append ? O_CREAT | O_APPEND : 0;
    flags |= O_WRONLY | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(place->c_str(), flags | O_NOFOLLOW, 0666);
    if (fd < 0 && errno == ELOOP && place->rfind("/proc/", 0) == 0) {
        fd = ::open(place->c_str(), flags, 0666); // an open file's link (/dev/stdout)
    }
    if (fd >= 0) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        return fd;
    }
    if (problem) {
        *problem = errno == ENXIO
                       ? "Cannot write to " + path + ": it is a pipe that no program reads from"
                       : "Cannot write to " + path + ": " + std::strerror(errno);
    }
    return -1;
}

int openSource(const std::string& path, bool* regular) {
    // Without O_NONBLOCK, opening a pipe would wait for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat info {};
    if (fd >= 0 && (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode))) {
        ::close(fd);
        return -1;
    }
    if (fd >= 0 && regular) {
        *regular = S_ISREG(info.st_mode);
    }
    return fd;
}

bool isSameFile(int fd, const std::string& path) {
    struct stat open {
    }, named{};
    return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

long readFrom(int fd, char* buffer, std::size_t size) {
    while (true) {
        ssize_t got = ::read(fd, buffer, size);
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

std::string textFromFile(std::string_view bytes) {
    return std::string(bytes);
}

std::string lastFileError() {
    return std::strerror(errno);
}

} // namespace sorvane::cmd
