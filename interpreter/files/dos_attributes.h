// DOS attributes stored beside a file by the programs that share folders
// with Windows, in the extended attribute "user.DOSATTRIB", read as each
// writer means them.
//
// Samba 4 stores a small binary structure in the NDR encoding of its xattr
// interface: an optional "0x.." text (NUL-terminated, empty in current
// versions), the version as a 16-bit number, the same number again as the
// tag of the union that follows (aligned to 2), then, aligned to 4, the
// version's record: version 1 and the 0xFFFF compatibility form begin with
// the attribute bits; versions 2 to 5 begin with a 32-bit word of flags (in 3
// to 5: which fields are valid, 0x1 for the attributes) followed by the bits.
// All numbers are little-endian.
//
// Wine stores only the text "0x" and hex digits holding the hidden and system
// bits (0x2, 0x4, 0x6), and reports every file as ready for archiving: the
// archive bit is not stored, the file has it as if nothing were stored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::cmd {

// The DOS attribute bits as stored.
enum DosBit : unsigned {
    kDosReadOnly = 0x01,
    kDosHidden = 0x02,
    kDosSystem = 0x04,
    kDosArchive = 0x20,
};

// The stored value's text form "0x" and hex digits (a final NUL allowed).
// std::nullopt for any other form.
std::optional<unsigned> parseDosAttrib(std::string_view value);

struct StoredDosAttributes {
    unsigned bits = 0;
    // The archive bit is not part of the value (Wine's form): the entry has
    // the archive attribute as one without stored attributes would.
    bool archiveAsUnstored = false;
};

// What the value says, in either form; std::nullopt for a value of neither
// form (or a Samba record whose attribute field is marked as not valid).
std::optional<StoredDosAttributes> decodeDosAttrib(std::string_view value);

// Reads the stored attributes of folder entries. One reader per thread.
//
// Where they are kept depends on the file system, found out once for each
// device: disks from Windows keep them in the file system itself (NTFS
// through ntfs-3g or the ntfs3 driver as "system.ntfs_attrib_be", FAT through
// the FAT_IOCTL_GET_ATTRIBUTES call), every other file system only in
// "user.DOSATTRIB" where Samba or Wine stored them. Devices that keep no user
// extended attributes are asked only once.
class DosAttributeReader {
public:
    // The stored attributes of the entry name in the open folder (folder is
    // its path, folderHandle its descriptor), on the given device;
    // std::nullopt when none are stored or they cannot be read.
    std::optional<StoredDosAttributes> read(std::intptr_t folderHandle, const std::string& folder,
                                            const char* name, std::uint64_t device);

private:
    // Where a device keeps the attributes.
    enum class Source : unsigned char {
        UserXattr, // user.DOSATTRIB only
        Ntfs,      // system.ntfs_attrib_be, then user.DOSATTRIB
        Fat,       // FAT_IOCTL_GET_ATTRIBUTES
        Probe,     // a FUSE file system: NTFS when it answers system.ntfs_attrib_be
        None,      // nothing at all (no user extended attributes)
    };

    Source sourceOf(std::intptr_t folderHandle, const std::string& folder, const char* name,
                    std::uint64_t device);
    void setSource(std::uint64_t device, Source source);
    // The extended attribute's length (-1 with errno set), read relative to
    // the open folder where the kernel can, else by the entry's path.
    long readXattr(std::intptr_t folderHandle, const std::string& folder, const char* name,
                   const char* attribute, char* value, std::size_t size);
    const std::string& entryPath(std::intptr_t folderHandle, const std::string& folder,
                                 const char* name);

    struct DeviceSource {
        std::uint64_t device = 0;
        Source source = Source::UserXattr;
    };
    // The devices met so far; a listing meets few of them.
    std::vector<DeviceSource> sources_;
    std::size_t lastSource_ = 0;
    std::string pathBuffer_;
};

} // namespace sorvane::cmd
