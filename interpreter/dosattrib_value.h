// The value of the extended attribute "user.DOSATTRIB", in which Samba and
// Wine keep the DOS attributes of a file on Linux, read as each writer
// means it.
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

#include <optional>
#include <string_view>

namespace sorvane::cmd {

// The DOS attribute bits as stored.
inline constexpr unsigned kDosReadOnly = 0x01;
inline constexpr unsigned kDosHidden = 0x02;
inline constexpr unsigned kDosSystem = 0x04;
inline constexpr unsigned kDosArchive = 0x20;

struct StoredDosAttributes {
    unsigned bits = 0;
    // The archive bit is not part of the value (Wine's form): the entry has
    // the archive attribute as one without stored attributes would.
    bool archiveAsUnstored = false;
};

// What the value says, or std::nullopt for a value of neither form (or a
// Samba record whose attribute field is marked as not valid).
std::optional<StoredDosAttributes> decodeDosAttrib(std::string_view value);

} // namespace sorvane::cmd
