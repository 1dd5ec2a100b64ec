// DOS attributes stored beside a file by the programs that share folders
// with Windows, in the extended attribute "user.DOSATTRIB".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// Reads the stored attributes of folder entries. One reader per thread: it
// remembers the devices that keep no user extended attributes, so that it
// asks each of them only once.
class DosAttributeReader {
public:
    // The stored bits of the entry name in the open folder (folder is its
    // path, folderHandle its descriptor), on the given device; std::nullopt
    // when none are stored or they cannot be read.
    std::optional<unsigned> read(std::intptr_t folderHandle, const std::string& folder,
                                 const char* name, std::uint64_t device);

private:
    bool haveNoXattrDevice_ = false;
    std::uint64_t noXattrDevice_ = 0;
    std::string pathBuffer_;
};

} // namespace sorvane::cmd
