#include "interpreter/files/dos_attributes.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

#if defined(__linux__)
#include <linux/msdos_fs.h>
#endif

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

// File system types (statfs's f_type) that keep DOS attributes themselves.
constexpr long kFatMagic = 0x4d44;       // msdos and vfat
constexpr long kNtfsMagic = 0x5346544e;  // the old ntfs driver
constexpr long kNtfs3Magic = 0x7366746e; // ntfs3
constexpr long kFuseMagic = 0x65735546;  // FUSE, ntfs-3g among others

// The attributes as NTFS keeps them: FILE_ATTRIBUTE_* in 32 bits, most
// significant byte first.
std::optional<StoredDosAttributes> ntfsBits(const char* value, long length) {
    if (length != 4) {
        return std::nullopt;
    }
    auto byte = [&](int i) { return static_cast<unsigned>(static_cast<unsigned char>(value[i])); };
    unsigned bits = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
    return StoredDosAttributes{bits & (kDosReadOnly | kDosHidden | kDosSystem | kDosArchive),
                               false};
}

// The attributes FAT keeps for the entry, read through an open descriptor of
// it (FAT has no pipes or devices that opening could wait on or start).
std::optional<StoredDosAttributes> fatBits(int folder, const char* name) {
#if defined(__linux__)
    struct Descriptor {
        int fd;
        ~Descriptor() {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    } entry{::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    std::uint32_t bits = 0;
    if (entry.fd < 0 || ::ioctl(entry.fd, FAT_IOCTL_GET_ATTRIBUTES, &bits) != 0) {
        return std::nullopt;
    }
    return StoredDosAttributes{bits & (kDosReadOnly | kDosHidden | kDosSystem | kDosArchive),
                               false};
#else
    (void)folder;
    (void)name;
    return std::nullopt;
#endif
}

} // namespace

std::optional<StoredDosAttributes> DosAttributeReader::read(std::intptr_t folderHandle,
                                                            const std::string& folder,
                                                            const char* name,
                                                            std::uint64_t device) {
    Source source = sourceOf(folderHandle, folder, name, device);
    // Extended attributes are read without opening the entry (a FIFO must
    // never be opened).
    char value[256];
    switch (source) {
    case Source::None:
        return std::nullopt;
    case Source::Fat:
        return fatBits(static_cast<int>(folderHandle), name);
    case Source::Probe:
    case Source::Ntfs: {
        long length =
            readXattr(folderHandle, folder, name, "system.ntfs_attrib_be", value, sizeof value);
        if (auto stored = ntfsBits(value, length)) {
            if (source == Source::Probe) {
                setSource(device, Source::Ntfs);
            }
            return stored;
        }
        if (source == Source::Probe) {
            // Another FUSE file system: only what Samba or Wine stored.
            setSource(device, Source::UserXattr);
        }
        break;
    }
    case Source::UserXattr:
        break;
    }
    long length = readXattr(folderHandle, folder, name, "user.DOSATTRIB", value, sizeof value);
    if (length < 0) {
        if (errno == ENOTSUP) {
            setSource(device, Source::None);
        }
        return std::nullopt;
    }
    return decodeDosAttrib(std::string_view(value, static_cast<std::size_t>(length)));
}

DosAttributeReader::Source DosAttributeReader::sourceOf(std::intptr_t folderHandle,
                                                        const std::string& folder, const char* name,
                                                        std::uint64_t device) {
    if (lastSource_ < sources_.size() && sources_[lastSource_].device == device) {
        return sources_[lastSource_].source;
    }
    for (std::size_t i = 0; i < sources_.size(); ++i) {
        if (sources_[i].device == device) {
            lastSource_ = i;
            return sources_[i].source;
        }
    }
    // A device met for the first time: the type of its file system, from the
    // open folder, or from the entry itself where a file system is mounted on
    // it.
    const int fd = static_cast<int>(folderHandle);
    struct stat folderInfo {};
    struct statfs system {};
    bool known =
        ::fstat(fd, &folderInfo) == 0 && static_cast<std::uint64_t>(folderInfo.st_dev) == device
            ? ::fstatfs(fd, &system) == 0
            : ::statfs(entryPath(folderHandle, folder, name).c_str(), &system) == 0;
    Source source = Source::UserXattr;
    if (known) {
        switch (static_cast<long>(system.f_type)) {
        case kFatMagic:
            source = Source::Fat;
            break;
        case kNtfsMagic:
        case kNtfs3Magic:
            source = Source::Ntfs;
            break;
        case kFuseMagic:
            source = Source::Probe;
            break;
        default:
            break;
        }
    }
    sources_.push_back(DeviceSource{device, source});
    lastSource_ = sources_.size() - 1;
    return source;
}

void DosAttributeReader::setSource(std::uint64_t device, Source source) {
    for (DeviceSource& known : sources_) {
        if (known.device == device) {
            known.source = source;
        }
    }
}

long DosAttributeReader::readXattr(std::intptr_t folderHandle, const std::string& folder,
                                   const char* name, const char* attribute, char* value,
                                   std::size_t size) {
    bool done = false;
    ssize_t length =
        getxattrAt(static_cast<int>(folderHandle), name, attribute, value, size, &done);
    if (done) {
        return static_cast<long>(length);
    }
    return ::lgetxattr(entryPath(folderHandle, folder, name).c_str(), attribute, value, size);
}

const std::string& DosAttributeReader::entryPath(std::intptr_t folderHandle,
                                                 const std::string& folder, const char* name) {
    // A path too long for the kernel goes through the open folder's
    // descriptor instead.
    if (folder.size() + std::strlen(name) + 2 < PATH_MAX) {
        pathBuffer_.assign(folder);
        if (pathBuffer_.empty() || pathBuffer_.back() != '/') {
            pathBuffer_ += '/';
        }
    } else {
        pathBuffer_ = "/proc/self/fd/" + std::to_string(folderHandle) + "/";
    }
    pathBuffer_ += name;
    return pathBuffer_;
}

} // namespace sorvane::cmd
