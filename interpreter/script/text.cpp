/*
 * Makes names fit to show on one line, lowers ASCII letters and groups digits. printableText wraps
 * appendPrintable, which copies plain bytes directly and asks the platform's decoder about bytes
 * from 0x80 up.
 */
#include "interpreter/script/text.h"

#include "platform/unicode.h"

namespace sorvane::cmd {

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

namespace {

// The space counts as plain; DEL (0x7F) does not.
bool isPlainByte(unsigned char c) {
    return c >= 0x20 && c < 0x7F;
}

} // namespace

void appendPrintable(std::string& out, std::string_view text) {
    std::size_t i = 0;
    // Most names are printable ASCII: copy the leading run in one go.
    while (i < text.size() && isPlainByte(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    out.append(text.data(), i);
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (isPlainByte(c)) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        char32_t value = 0;
        std::size_t length = c >= 0x80 ? platform::wellFormedLength(text, i, value) : 0;
        // A C1 control is well formed but not printable: the two bytes C2 85 become one "?". A
        // malformed byte is skipped alone, so the byte after it gets its own chance to start a
        // character.
        if (length == 0 || (value >= 0x80 && value < 0xA0)) {
            out += '?';
            i += length == 0 ? 1 : length;
            continue;
        }
        out.append(text.data() + i, length);
        i += length;
    }
}

std::string printableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendPrintable(out, text);
    return out;
}

std::string groupThousands(std::uint64_t value, std::string_view separator) {
    std::string digits = std::to_string(value);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 * separator.size());
    std::size_t lead = digits.size() % 3;
    // Without this, "123456" would begin with a separator; now 3 digits lead and one group
    // follows.
    if (lead == 0) {
        lead = 3;
    }
    out.append(digits, 0, lead);
    for (std::size_t i = lead; i < digits.size(); i += 3) {
        out += separator;
        out.append(digits, i, 3);
    }
    return out;
}

} // namespace sorvane::cmd
