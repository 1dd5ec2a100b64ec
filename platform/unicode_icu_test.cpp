// What the ICU variant does beyond the system's own text services: full
// case mapping, and the shortcut for names of plain ASCII against ICU's own
// comparison.
#include "platform/unicode.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <unicode/ucol.h>
#include <unicode/uset.h>
#include <vector>

namespace sorvane::platform {
namespace {

// ICU's full case mapping and simple case folding, where the system's own
// simple mapping (Windows) differs.
TEST(CaseMapping, UnicodeRulesOfIcu) {
    EXPECT_EQ(toLowerCase("ÉTÉ \xff ΣΟΦΟΣ"), "été \xff σοφος"); // final sigma
    EXPECT_EQ(toLowerCase("İSTANBUL"), "i\xcc\x87stanbul");     // no Turkish rule
    EXPECT_EQ(foldCase("ẞ"), U"ß");                             // simple folding: not "ss"
    EXPECT_TRUE(matchWildcard("STRAẞE", "straße"));
}

// Names of plain ASCII take a shortcut in the root order: one weight a
// character. That holds while the root order joins no ASCII characters and
// expands none; and the shortcut must order names as ICU's own comparison.
TEST(NameOrder, AsciiNamesAsTheCollatorOrdersThem) {
    UErrorCode error = U_ZERO_ERROR;
    UCollator* collator = ucol_open("", &error);
    ASSERT_TRUE(U_SUCCESS(error));
    USet* contractions = uset_openEmpty();
    USet* expansions = uset_openEmpty();
    ucol_getContractionsAndExpansions(collator, contractions, expansions, false, &error);
    ASSERT_TRUE(U_SUCCESS(error));
    for (int32_t k = 0; k < uset_getItemCount(contractions); ++k) {
        UChar32 start = 0;
        UChar32 end = 0;
        UChar item[64];
        UErrorCode itemError = U_ZERO_ERROR;
        int32_t length = uset_getItem(contractions, k, &start, &end, item, 64, &itemError);
        bool ascii = length > 0;
        for (int32_t i = 0; ascii && i < length && i < 64; ++i) {
            ascii = item[i] < 0x80;
        }
        EXPECT_FALSE(ascii) << "the root order joins ASCII characters";
        EXPECT_FALSE(length == 0 && start < 0x80) << "a range of contractions in ASCII";
    }
    for (UChar32 c = 0x20; c <= 0x7E; ++c) {
        EXPECT_FALSE(uset_contains(expansions, c)) << "the root order expands " << c;
    }
    uset_close(contractions);
    uset_close(expansions);
    ucol_setStrength(collator, UCOL_SECONDARY);
    ucol_setAttribute(collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &error);
    // Every two characters (the ranks the root order starts from without
    // asking ICU), then random names of them.
    for (char x = 0x20; x <= 0x7E; ++x) {
        for (char y = 0x20; y <= 0x7E; ++y) {
            const std::string a(1, x);
            const std::string b(1, y);
            UCollationResult expected =
                ucol_strcollUTF8(collator, a.data(), 1, b.data(), 1, &error);
            int want = expected == UCOL_LESS ? -1 : (expected == UCOL_GREATER ? 1 : 0);
            ASSERT_EQ(collateNames(a, b), want) << "\"" << a << "\" \"" << b << "\"";
        }
    }
    std::mt19937 random(12);
    const std::string alphabet = " !#$%&'()+,-.;=@[]^_`{}~0123456789aAbBeEzZ\x01\x7f";
    auto name = [&] {
        std::string text;
        std::size_t length = 1 + random() % 6;
        for (std::size_t i = 0; i < length; ++i) {
            text += alphabet[random() % alphabet.size()];
        }
        return text;
    };
    for (int i = 0; i < 20000; ++i) {
        std::string a = name();
        std::string b = name();
        UCollationResult expected =
            ucol_strcollUTF8(collator, a.data(), static_cast<int32_t>(a.size()), b.data(),
                             static_cast<int32_t>(b.size()), &error);
        int want = expected == UCOL_LESS ? -1 : (expected == UCOL_GREATER ? 1 : 0);
        ASSERT_EQ(collateNames(a, b), want) << "\"" << a << "\" \"" << b << "\"";
    }
    ucol_close(collator);
}

// A sort compares names by their prefixes where it can: wherever two exact
// prefixes differ, they must order the names as compareNames does. Names
// longer than a prefix, of one letter in two cases, and of characters beyond
// ASCII (which no prefix describes) are among them.
TEST(NameOrder, PrefixesOrderNamesAsTheyCompare) {
    std::mt19937 random(23);
    const std::vector<std::string> pieces = {
        " ", "!", "#", "-", ".",    "_",    "~",        "0",    "9",  "a",     "A",
        "b", "B", "z", "Z", "\x01", "\x7f", "\xc3\xa9", "\xff", "aa", "File_0"};
    auto name = [&] {
        std::string text;
        std::size_t length = 1 + random() % 12;
        for (std::size_t i = 0; i < length; ++i) {
            text += pieces[random() % pieces.size()];
        }
        return text;
    };
    int decided = 0;
    for (int i = 0; i < 40000; ++i) {
        const std::string a = name();
        const std::string b = name();
        // From the start, and from past the part the two share.
        const std::size_t shared = sameWeights(a, b);
        for (std::size_t from : {std::size_t{0}, shared, shared / 2}) {
            const NamePrefix pa = namePrefix(a, from);
            const NamePrefix pb = namePrefix(b, from);
            if (!pa.exact || !pb.exact || pa.weights == pb.weights) {
                continue;
            }
            ++decided;
            const int want = compareNames(a, b);
            ASSERT_EQ(pa.weights < pb.weights ? -1 : 1, want)
                << "\"" << a << "\" \"" << b << "\" from " << from;
        }
    }
    EXPECT_EQ(sameWeights("File_0001.txt", "file_0002.TXT"), 8u);
    EXPECT_EQ(sameWeights("caf\xc3\xa9", "caf\xc3\xa9"), 3u);
    EXPECT_GT(decided, 2000); // the prefixes decide many comparisons
    EXPECT_FALSE(namePrefix("caf\xc3\xa9").exact);
    EXPECT_FALSE(namePrefix("tab\there").exact);
    EXPECT_TRUE(namePrefix("").exact);
}

} // namespace
} // namespace sorvane::platform
