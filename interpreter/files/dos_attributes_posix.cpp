#include "interpreter/files/dos_attributes.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace sorvane::cmd {
namespace {

#if defined(__linux__)
#ifndef SYS_getxattrat
// The same number on every architecture (Linux 6.13 and later).
#define SYS_getxattrat 464
#endif

// getxattrat's description of the value buffer.
struct XattrArgs {
    std::uint64_t value;
    std::uint32_t size;
    std::uint32_t flags;
};

// False once the kernel has said it has no getxattrat.
std::atomic<bool> haveGetxattrat{true};

// Reads the attribute of the entry name in the open folder without looking
// up the folder's path again: one path step instead of the whole path.
// Sets *done false when the kernel cannot do it.
ssize_t getxattrAt(int folder, const char* name, const char* attribute, char* value,
                   std::size_t size, bool* done) {
    *done = false;
    if (!haveGetxattrat.load(std::memory_order_relaxed)) {
        return -1;
    }
    XattrArgs args{reinterpret_cast<std::uintptr_t>(value), static_cast<std::uint32_t>(size), 0};
    long length =
        ::syscall(SYS_getxattrat, folder, name, AT_SYMLINK_NOFOLLOW, attribute, &args, sizeof args);
    if (length < 0 && (errno == ENOSYS || errno == EPERM)) {
        // No such call here (or a filter refuses it): by path from now on.
        haveGetxattrat.store(false, std::memory_order_relaxed);
        return -1;
    }
    *done = true;
    return static_cast<ssize_t>(length);
}
#else
ssize_t getxattrAt(int, const char*, const char*, char*, std::size_t, bool* done) {
    *done = false;
    return -1;
}
#endif

} // namespace

std::optional<StoredDosAttributes> DosAttributeReader::read(std::intptr_t folderHandle,
                                                            const std::string& folder,
                                                            const char* name,
                                                            std::uint64_t device) {
    if (haveNoXattrDevice_ && device == noXattrDevice_) {
        return std::nullopt;
    }
    // Extended attributes are read without opening the entry (a FIFO must
    // never be opened): relative to the open folder where the kernel can,
    // else by path. A path too long for the kernel goes through the open
    // folder's descriptor instead.
    char value[256];
    bool done = false;
    ssize_t length = getxattrAt(static_cast<int>(folderHandle), name, "user.DOSATTRIB", value,
                                sizeof value, &done);
    if (!done) {
        length = byPath(folderHandle, folder, name, value, sizeof value);
    }
    if (length < 0) {
        if (errno == ENOTSUP) {
            haveNoXattrDevice_ = true;
            noXattrDevice_ = device;
        }
        return std::nullopt;
    }
    return decodeDosAttrib(std::string_view(value, static_cast<std::size_t>(length)));
}

long DosAttributeReader::byPath(std::intptr_t folderHandle, const std::string& folder,
                                const char* name, char* value, std::size_t size) {
    if (folder.size() + std::strlen(name) + 2 < PATH_MAX) {
        pathBuffer_.assign(folder);
        if (pathBuffer_.empty() || pathBuffer_.back() != '/') {
            pathBuffer_ += '/';
        }
    } else {
        pathBuffer_ = "/proc/self/fd/" + std::to_string(folderHandle) + "/";
    }
    pathBuffer_ += name;
    return ::lgetxattr(pathBuffer_.c_str(), "user.DOSATTRIB", value, size);
}

} // namespace sorvane::cmd
