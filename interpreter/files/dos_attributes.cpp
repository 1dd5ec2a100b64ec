/*
 * Decodes a stored DOS attribute value into bits, from text or from a binary record.
 * decodeDosAttrib picks the form by where the first NUL stands and what follows it: text goes to
 * parseDosAttrib, the rest to decodeSambaRecord, which takes its fields in order through
 * NdrReader. Malformed or truncated input gives std::nullopt.
 */
#include "interpreter/files/dos_attributes.h"

#include <cstdint>

namespace sorvane::cmd {
namespace {

// Little-endian reads with NDR alignment, counted from the value's start.
class NdrReader {
public:
    explicit NdrReader(std::string_view data) : data_(data) {}

    // Moves offset_ up to the next multiple of to: with 4, offset 6 becomes 8 and 8 stays. The
    // padding may run past the end, which returns false.
    bool align(std::size_t to) {
        std::size_t rest = offset_ % to;
        if (rest != 0) {
            offset_ += to - rest;
        }
        return offset_ <= data_.size();
    }
    std::optional<std::uint32_t> read(std::size_t bytes) {
        // align has to come first: once it succeeds, offset_ is within data_ and the unsigned
        // subtraction cannot wrap.
        if (!align(bytes) || data_.size() - offset_ < bytes) {
            return std::nullopt;
        }
        std::uint32_t value = 0;
        for (std::size_t k = 0; k < bytes; ++k) {
            value |= static_cast<std::uint32_t>(static_cast<unsigned char>(data_[offset_ + k]))
                     << (8 * k);
        }
        offset_ += bytes;
        return value;
    }
    // Skips a NUL-terminated text; false when it has no NUL.
    bool skipText() {
        std::size_t nul = data_.find('\0', offset_);
        if (nul == std::string_view::npos) {
            return false;
        }
        offset_ = nul + 1;
        return true;
    }

private:
    std::string_view data_;
    std::size_t offset_ = 0;
};

std::optional<unsigned> decodeSambaRecord(std::string_view value) {
    NdrReader reader(value);
    if (!reader.skipText()) {
        return std::nullopt;
    }
    // With an empty text the NUL is byte 0, so the version is read at 2, the tag at 4 and the
    // record from 8.
    auto version = reader.read(2);
    auto tag = reader.read(2);
    if (!version || !tag || *version != *tag) {
        return std::nullopt;
    }
    constexpr std::uint32_t kAttributesValid = 0x1;
    switch (*version) {
    case 1:
    case 0xFFFF:
        if (auto bits = reader.read(4)) {
            return *bits;
        }
        return std::nullopt;
    case 2:
    case 3:
    case 4:
    case 5: {
        auto flags = reader.read(4);
        auto bits = reader.read(4);
        // Version 2 is accepted whatever its flags word holds; from version 3 on, the attributes
        // need their valid bit.
        if (!flags || !bits || (*version >= 3 && (*flags & kAttributesValid) == 0)) {
            return std::nullopt;
        }
        return *bits;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<unsigned> parseDosAttrib(std::string_view value) {
    while (!value.empty() && value.back() == '\0') {
        value.remove_suffix(1);
    }
    // At least one digit and at most eight may follow the prefix, so the value fits in 32 bits and
    // the loop cannot overflow.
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

std::optional<StoredDosAttributes> decodeDosAttrib(std::string_view value) {
    // Text alone ("0x2", perhaps with a final NUL) is Wine's form; a
    // structure follows Samba's text (if any) after its NUL.
    std::size_t nul = value.find('\0');
    bool textOnly = nul == std::string_view::npos ||
                    value.find_first_not_of('\0', nul) == std::string_view::npos;
    // A leading NUL is an empty text before a record, so such a value skips the text form. An
    // empty value has no NUL and is refused by parseDosAttrib.
    if (textOnly && nul != 0) {
        auto bits = parseDosAttrib(value);
        if (!bits) {
            return std::nullopt;
        }
        // 0x6 sets archiveAsUnstored, while 0x22 carries the archive bit itself and leaves it
        // false.
        StoredDosAttributes stored;
        stored.bits = *bits;
        // Wine keeps only the hidden and system bits. A text with more bits
        // than these was written by someone who stored them all.
        stored.archiveAsUnstored = (*bits & ~(kDosHidden | kDosSystem)) == 0;
        return stored;
    }
    if (auto bits = decodeSambaRecord(value)) {
        return StoredDosAttributes{*bits, false};
    }
    return std::nullopt;
}

} // namespace sorvane::cmd
