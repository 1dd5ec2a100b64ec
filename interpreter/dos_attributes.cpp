/*
 * Parses text such as "0x22" into attribute bits, refusing malformed text whole instead of
 * returning a partial number.
 */
#include "interpreter/dos_attributes.h"

namespace sorvane::cmd {

std::optional<unsigned> parseDosAttrib(std::string_view value) {
    // Trailing NULs go first, so they don't count towards the length limit.
    while (!value.empty() && value.back() == '\0') {
        value.remove_suffix(1);
    }
    // Eight digits at most, so result fits 32 bits; a bare "0x" is refused.
    if (value.size() < 3 || value[0] != '0' || (value[1] != 'x' && value[1] != 'X') ||
        value.size() > 10) {
        return std::nullopt;
    }
    unsigned result = 0;
    for (char c : value.substr(2)) {
        unsigned digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
        result = result * 16 + digit;
    }
    return result;
}

} // namespace sorvane::cmd
