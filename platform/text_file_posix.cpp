#include "platform/text_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane::platform {
namespace {

std::string systemReason(int error) {
    return std::strerror(error);
}

// Writes all of text to fd; returns errno on failure, 0 on success.
int writeAll(int fd, const std::string& text) {
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    return 0;
}

FileError writeToPath(const std::string& path, const std::string& text, int extraFlags) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | extraFlags, 0666);
    if (fd < 0) {
        return systemReason(errno);
    }
    int error = writeAll(fd, text);
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        return systemReason(error);
    }
    return std::nullopt;
}

} // namespace

FileError writeTextFile(const std::string& path, const std::string& text) {
    return writeToPath(path, text, O_TRUNC);
}

FileError replaceTextFileAtomically(const std::string& path, const std::string& text) {
    std::string temporary = path + ".XXXXXX";
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        return systemReason(errno);
    }
    // mkstemp creates the file for the owner only; give it the usual mode.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    int error = writeAll(fd, text);
    if (error == 0 && ::fsync(fd) != 0) {
        error = errno;
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(temporary.c_str());
        return systemReason(error);
    }
    return std::nullopt;
}

std::optional<std::string> readTextFile(const std::string& path, std::string* error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error) {
            *error = systemReason(errno);
        }
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && !S_ISREG(info.st_mode)) {
        ::close(fd);
        if (error) {
            *error = S_ISDIR(info.st_mode) ? systemReason(EISDIR) : "not a regular file";
        }
        return std::nullopt;
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            int saved = errno;
            ::close(fd);
            if (error) {
                *error = systemReason(saved);
            }
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        text.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return text;
}

bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

FileError removeFile(const std::string& path) {
    if (::unlink(path.c_str()) != 0) {
        return systemReason(errno);
    }
    return std::nullopt;
}

} // namespace sorvane::platform
