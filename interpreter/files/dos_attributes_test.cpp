/*
 * Runs decodeDosAttrib over a table of attribute values and compares the result with what each row
 * expects. Rows come in two shapes: a binary structure behind a NUL, built with bytes or samba5,
 * and plain text such as "0x6". Malformed rows expect no result at all, so the table fixes what is
 * refused as well as what is read.
 */
#include "interpreter/files/dos_attributes.h"

#include <gtest/gtest.h>
#include <string>

namespace sorvane::cmd {
namespace {

// Takes ints so that values above 127, such as 0xff, can be listed without a narrowing error;
// zeros are kept as real bytes of the string.
std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) {
        out += static_cast<char>(v);
    }
    return out;
}

// Samba 4.17: empty text, version 5, flags 0x11 (attributes and creation
// time valid), the bits, the creation time.
std::string samba5(int bits) {
    // Numbers are little-endian: the version sits at byte 2 and again at byte 4, the flags at byte
    // 8, the bits at byte 12 and the time from byte 16. So samba5(0x22) puts 0x22 at byte 12, and
    // cutting it to 14 bytes leaves half of the bits field.
    return bytes({0,    0, 5, 0, 5,    0,    0,    0,    0x11, 0,    0,    0,
                  bits, 0, 0, 0, 0x63, 0x32, 0x0d, 0xa6, 0xd9, 0x91, 0xdd, 0x01});
}

TEST(DecodeDosAttrib, ReadsEachFormAsItsWriterMeansIt) {
    struct Case {
        const char* what;
        std::string value;
        // Empty when the value must be refused; archiveAsUnstored is then not compared.
        std::optional<unsigned> bits;
        // Expected true just for text without bit 0x20: "0x6" gives true, "0x22" false. Structures
        // give false even when that bit is clear.
        bool archiveAsUnstored;
    };
    const Case cases[] = {
        {"Samba 4.17, archive", samba5(0x20), 0x20, false},
        {"Samba 4.17, hidden and archive", samba5(0x22), 0x22, false},
        {"Samba 4.17, system and archive", samba5(0x24), 0x24, false},
        {"Samba 4.17, archive cleared", samba5(0x00), 0x00, false},
        {"Samba 4.17, read-only", samba5(0x21), 0x21, false},
        // Version 3 after the text "0x20": the structure is aligned from the
        // start of the value, so padding follows the text.
        {"Samba version 3 with text",
         std::string("0x20\0", 5) + bytes({0, 3, 0, 3, 0, 0, 0, 0x11, 0, 0, 0, 0x22, 0, 0, 0}) +
             std::string(40, '\0'),
         0x22, false},
        {"Samba version 4",
         bytes({0, 0, 4, 0, 4, 0, 0, 0, 0x11, 0, 0, 0, 0x26, 0, 0, 0}) + std::string(16, '\0'),
         0x26, false},
        {"Samba version 1", bytes({0, 0, 1, 0, 1, 0, 0, 0, 0x02, 0, 0, 0}) + std::string(40, '\0'),
         0x02, false},
        {"Samba version 2", bytes({0, 0, 2, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0x04, 0, 0, 0}), 0x04,
         false},
        {"compatibility form", bytes({0, 0, 0xff, 0xff, 0xff, 0xff, 0, 0, 0x06, 0, 0, 0}), 0x06,
         false},
        {"attributes marked not valid",
         bytes({0, 0, 5, 0, 5, 0, 0, 0, 0x10, 0, 0, 0, 0x22, 0, 0, 0}), std::nullopt, false},
        {"tag differs from version", bytes({0, 0, 5, 0, 4, 0, 0, 0, 0x11, 0, 0, 0, 0x22, 0, 0, 0}),
         std::nullopt, false},
        {"unknown version", bytes({0, 0, 9, 0, 9, 0, 0, 0, 0x11, 0, 0, 0, 0x22, 0, 0, 0}),
         std::nullopt, false},
        {"cut short", samba5(0x22).substr(0, 14), std::nullopt, false},
        {"no structure after the NUL", bytes({0, 0, 0}), std::nullopt, false},
        {"Wine, hidden", "0x2", 0x2, true},
        {"Wine, system", "0x4", 0x4, true},
        {"Wine, hidden and system", "0x6", 0x6, true},
        {"Wine, cleared", "0x0", 0x0, true},
        {"text with a final NUL", std::string("0x6\0", 4), 0x6, true},
        {"text with every bit", "0x22", 0x22, false},
        {"text with the archive bit only", "0X20", 0x20, false},
        {"empty", "", std::nullopt, false},
        {"not hex", "0xZZ", std::nullopt, false},
        {"no 0x", "22", std::nullopt, false},
        {"too long", "0x123456789", std::nullopt, false},
    };
    for (const Case& c : cases) {
        auto stored = decodeDosAttrib(c.value);
        // A mismatch ends the test here, so *c.bits below is never read from an empty optional.
        ASSERT_EQ(stored.has_value(), c.bits.has_value()) << c.what;
        if (stored) {
            EXPECT_EQ(stored->bits, *c.bits) << c.what;
            EXPECT_EQ(stored->archiveAsUnstored, c.archiveAsUnstored) << c.what;
        }
    }
}

} // namespace
} // namespace sorvane::cmd
