#include "platform/text_file.h"

#include <utility>

namespace sorvane::platform {

// The same on every system: what differs is close(), which drops an
// uncommitted new file.

ReplacementFile::~ReplacementFile() {
    close();
}

ReplacementFile& ReplacementFile::operator=(ReplacementFile&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::move(other.fd_);
        committed_ = other.committed_;
        target_ = std::move(other.target_);
        temporary_ = std::move(other.temporary_);
    }
    return *this;
}

} // namespace sorvane::platform
