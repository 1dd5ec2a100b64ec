/*
 * Writes Text as Windows text files hold it and Bytes untouched. Output and Problems share
 * windowsText and writeBytes, but only Output passes a place to keep the error.
 */
#include "interpreter/output/output.h"
#include "platform/windows_text.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <io.h>

namespace sorvane::cmd {
namespace {

// UTF-8 text with LF line ends as a Windows text file holds it.
std::string windowsText(std::string_view text) {
    std::string lines;
    lines.reserve(text.size() + text.size() / 32);
    for (char c : text) {
        if (c == '\n') {
            lines += '\r';
        }
        lines += c;
    }
    return platform::win::narrow(platform::win::widen(lines), CP_ACP);
}

bool writeBytes(int fd, std::string_view bytes, std::string* error) {
    while (!bytes.empty()) {
        // _write returns its count as an int, so chunks of at most 1 GiB keep that count in range.
        unsigned chunk = static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 1u << 30));
        int done = _write(fd, bytes.data(), chunk);
        if (done < 0) {
            if (error) {
                *error = std::strerror(errno);
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(done));
    }
    return true;
}

} // namespace

void Output::writeAll(std::string_view text) {
    // After the first failure nothing more is written, so error_ keeps its reason.
    if (!error_.empty()) {
        return;
    }
    if (content_ == Text) {
        writeBytes(fd_, windowsText(text), &error_);
    } else {
        writeBytes(fd_, text, &error_);
    }
}

void Output::flush() {
    if (!buffer_.empty()) {
        writeAll(buffer_);
        buffer_.clear();
    }
}

void Problems::report(std::string text) {
    // In text mode _write would put another CR before each LF, and lines would end in CR CR LF.
    _setmode(2, _O_BINARY);
    writeBytes(2, windowsText(text + "\n"), nullptr);
    list_.push_back(Problem{activity_, std::move(text)});
}

} // namespace sorvane::cmd
