/*
 * Writes buffered output and problem texts to file descriptors, going on after interrupted and
 * partial writes.
 */
#include "interpreter/output/output.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace sorvane::cmd {

void Output::writeAll(std::string_view text) {
    // Once error_ is set nothing more is written, so the first failure stays the reported one.
    while (!text.empty() && error_.empty()) {
        ssize_t done = ::write(fd_, text.data(), text.size());
        if (done < 0) {
            if (errno == EINTR) {
                continue;
            }
            error_ = std::strerror(errno);
            return;
        }
        text.remove_prefix(static_cast<std::size_t>(done));
    }
}

void Output::flush() {
    if (!buffer_.empty()) {
        writeAll(buffer_);
        // Cleared even when writing failed, so the buffer cannot outgrow its capacity.
        buffer_.clear();
    }
}

void Problems::report(std::string text) {
    std::string line = text;
    line += '\n';
    std::string_view rest = line;
    while (!rest.empty()) {
        ssize_t done = ::write(STDERR_FILENO, rest.data(), rest.size());
        if (done < 0) {
            if (errno == EINTR) {
                continue;
            }
            // A failing standard error only ends the writing; the problem is still kept in the
            // list below.
            break;
        }
        rest.remove_prefix(static_cast<std::size_t>(done));
    }
    list_.push_back(Problem{activity_, std::move(text)});
}

} // namespace sorvane::cmd
