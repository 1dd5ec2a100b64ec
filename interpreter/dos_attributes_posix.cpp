#include "interpreter/dos_attributes.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/types.h>
#include <sys/xattr.h>

namespace sorvane::cmd {

std::optional<StoredDosAttributes> DosAttributeReader::read(std::intptr_t folderHandle,
                                                            const std::string& folder,
                                                            const char* name,
                                                            std::uint64_t device) {
    if (haveNoXattrDevice_ && device == noXattrDevice_) {
        return std::nullopt;
    }
    // Extended attributes are read by path, without opening the entry (a FIFO
    // must never be opened). A path too long for the kernel goes through the
    // open folder's descriptor instead.
    if (folder.size() + std::strlen(name) + 2 < PATH_MAX) {
        pathBuffer_.assign(folder);
        if (pathBuffer_.empty() || pathBuffer_.back() != '/') {
            pathBuffer_ += '/';
        }
    } else {
        pathBuffer_ = "/proc/self/fd/" + std::to_string(folderHandle) + "/";
    }
    pathBuffer_ += name;
    char value[256];
    ssize_t length = ::lgetxattr(pathBuffer_.c_str(), "user.DOSATTRIB", value, sizeof value);
    if (length < 0) {
        if (errno == ENOTSUP) {
            haveNoXattrDevice_ = true;
            noXattrDevice_ = device;
        }
        return std::nullopt;
    }
    return decodeDosAttrib(std::string_view(value, static_cast<std::size_t>(length)));
}

} // namespace sorvane::cmd
