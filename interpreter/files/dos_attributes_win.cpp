#include "interpreter/files/dos_attributes.h"

namespace sorvane::cmd {

// Windows keeps the attributes in the file system itself; the folder scan
// reads them with each entry, and nothing is stored beside a file.
std::optional<StoredDosAttributes> DosAttributeReader::read(std::intptr_t, const std::string&,
                                                            const char*, std::uint64_t) {
    return std::nullopt;
}

} // namespace sorvane::cmd
