/*
 * Reads a whole file into memory, bytes unchanged, through one descriptor that is closed on each
 * path out after a successful open.
 */
#include "interpreter/script.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace sorvane::cmd {

std::optional<std::string> readScriptFile(const std::string& path, std::string* error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // The caller may pass null when it does not want the reason.
        if (error) {
            *error = std::strerror(errno);
        }
        return std::nullopt;
    }
    std::string text;
    char buffer[65536];
    while (true) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            // A signal interrupted the read before any data came; trying again loses nothing.
            if (errno == EINTR) {
                continue;
            }
            // The reason is taken before close, which may change errno.
            if (error) {
                *error = std::strerror(errno);
            }
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return text;
}

} // namespace sorvane::cmd
