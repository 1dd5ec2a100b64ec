/*
 * Decodes the escapes in mount table fields and device label names, and formats the serial line of
 * the volume heading. Both decoders go through the bytes once and replace only a complete escape;
 * a malformed or cut-off one is copied to the output as it stands.
 */
#include "interpreter/listing/volume.h"

#include <cstdio>

namespace sorvane::cmd {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

std::string unescapeMountField(const std::string& field) {
    auto octal = [](char c) { return c >= '0' && c <= '7'; };
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && octal(field[i + 1]) &&
            octal(field[i + 2]) && octal(field[i + 3])) {
            // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a blank.
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                     (field[i + 3] - '0'));
            i += 3;
            continue;
        }
        out += field[i];
    }
    return out;
}

std::string unescapeLabel(const std::string& name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' &&
            hexValue(name[i + 2]) >= 0 && hexValue(name[i + 3]) >= 0) {
            // "\x2F" gives 2 * 16 + 15 = 47, a slash.
            out += static_cast<char>(hexValue(name[i + 2]) * 16 + hexValue(name[i + 3]));
            i += 3;
            continue;
        }
        out += name[i];
    }
    return out;
}

std::string volumeSerialLine(const VolumeInfo& volume) {
    char text[64];
    // The high half comes first and both are zero-padded, so 0x2B3C4D prints as 002B-3C4D.
    std::snprintf(text, sizeof text, " Volume Serial Number is %04X-%04X",
                  static_cast<unsigned>(volume.serial >> 16),
                  static_cast<unsigned>(volume.serial & 0xFFFF));
    return text;
}

} // namespace sorvane::cmd
