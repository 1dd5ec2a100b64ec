#include "platform/unicode.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <unicode/ucol.h>
#include <unicode/uset.h>
#include <vector>

namespace sorvane::platform {
namespace {

TEST(Utf8, DecodesWellFormedCharactersAndKeepsInvalidBytesApart) {
    struct Case {
        std::string text;
        std::u32string characters;
    };
    const Case cases[] = {
        {"a\xc3\xbc\xe2\x82\xac\xf0\x9f\x98\x80", U"a\u00fc\u20ac\U0001F600"},
        {"\xff", {kInvalidByte + 0xFF}},
        {"\xc0\xaf", {kInvalidByte + 0xC0, kInvalidByte + 0xAF}}, // overlong "/"
        {"\xed\xa0\x80", {kInvalidByte + 0xED, kInvalidByte + 0xA0, kInvalidByte + 0x80}},
        {"\xf4\x90\x80\x80",
         {kInvalidByte + 0xF4, kInvalidByte + 0x90, kInvalidByte + 0x80,
          kInvalidByte + 0x80}},                                  // beyond U+10FFFF
        {"\xe2\x82", {kInvalidByte + 0xE2, kInvalidByte + 0x82}}, // cut short
    };
    for (const Case& c : cases) {
        std::u32string decoded;
        for (std::size_t i = 0; i < c.text.size();) {
            decoded.push_back(decodeCharacter(c.text, i));
        }
        EXPECT_EQ(decoded, c.characters) << c.text;
    }
}

TEST(CaseMapping, LowerCaseKeepsInvalidBytes) {
    EXPECT_EQ(toLowerCase("My DOCS/Ärger.TXT"), "my docs/ärger.txt");
    EXPECT_EQ(toLowerCase(std::string("A\xff"
                                      "B")),
              std::string("a\xff"
                          "b"));
    // An overlong "/" must not become a separator, nor an overlong "A" an "a".
    EXPECT_EQ(toLowerCase("X\xc0\xaf"), "x\xc0\xaf");
    EXPECT_EQ(toLowerCase("\xc1\x81"), "\xc1\x81");
    EXPECT_EQ(toLowerCase("ÉTÉ \xff ΣΟΦΟΣ"), "été \xff σοφος"); // final sigma
    EXPECT_EQ(toLowerCase("İSTANBUL"), "i\xcc\x87stanbul");     // no Turkish rule
    EXPECT_EQ(toLowerCase("ŁÓDŹ ПРИВЕТ Ё"), "łódź привет ё");
}

TEST(CaseMapping, FoldsOneCharacterForOne) {
    EXPECT_EQ(foldCase("ÄPFEL ΑΒΓ Ё"), foldCase("äpfel αβγ ё"));
    EXPECT_EQ(foldCase("ẞ"), U"ß"); // simple folding: not "ss"
    EXPECT_EQ(foldCase("\xff"), std::u32string(1, kInvalidByte + 0xFF));
}

TEST(NameOrder, CollationLocaleFromLcCollate) {
    struct Case {
        const char* lcCollate;
        const char* locale;
    };
    const Case cases[] = {
        {nullptr, ""},
        {"", ""},
        {"C", ""},
        {"POSIX", ""},
        {"C.UTF-8", ""},
        {"C.utf8", ""},
        {"de_DE.UTF-8", "de_DE"},
        {"sv_SE@euro", "sv_SE"},
        {"sv_SE.UTF-8@euro", "sv_SE"},
        {"fr", "fr"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(collationLocaleFor(c.lcCollate), c.locale)
            << (c.lcCollate ? c.lcCollate : "null");
    }
}

// The tests run under C.UTF-8: the root order of no particular language.
TEST(NameOrder, SymbolsThenDigitsThenLettersWithAccentsBesideTheirBase) {
    std::vector<std::string> names = {"zz.txt",     "é3.txt", "E2.txt",   "e4.txt",     "Ärger.txt",
                                      "~tilde.txt", "10.txt", "9.txt",    "_under.txt", "apfel.txt",
                                      "Zebra.txt",  "b.txt",  "#hash.txt"};
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return compareNames(a, b) < 0; });
    EXPECT_EQ(names, (std::vector<std::string>{"_under.txt", "#hash.txt", "~tilde.txt", "10.txt",
                                               "9.txt", "apfel.txt", "Ärger.txt", "b.txt", "E2.txt",
                                               "é3.txt", "e4.txt", "Zebra.txt", "zz.txt"}));
}

TEST(NameOrder, CaseIgnoredThenBytesSoTheOrderIsTotal) {
    EXPECT_LT(compareNames("alpha", "Beta"), 0);
    EXPECT_LT(compareNames("Alpha", "alpha"), 0); // equal but for case: by bytes
    EXPECT_GT(compareNames("alpha", "Alpha"), 0);
    EXPECT_EQ(compareNames("same", "same"), 0);
    EXPECT_NE(compareNames("\xc0\xaf", "/"), 0);
    EXPECT_NE(compareNames("\xff", "\xfe"), 0);
    EXPECT_EQ(compareNames("\xff", "\xfe"), -compareNames("\xfe", "\xff"));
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

TEST(MatchWildcard, MatchesWithoutRegardToCase) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        {"*.*", "README", true},
        {"*.*", ".profile", true},
        {"*.*", "archive.tar.gz", true},
        {"*", "a.b.c", true},
        {"*.txt", "Alpha.TXT", true},
        {"*.txt", "alpha.txt.bak", false},
        {"*.txt", "txt", false},
        {"*.TXT", "notes.txt", true},
        {"a?c", "ABC", true},
        {"a?c", "ac", false},
        {"a?c", "abbc", false},
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXbYY", false},
        {"a*b*c", "aXXcYYb", false},
        {"*ab", "aab", true}, // the star has to give back what it took
        {"*.", "Makefile", true},
        {"*.", "make.file", false},
        {"read*.*", "readme", true},
        {"report.*", "reports", false},
        {"report.", "report", true},
        {"exact.name", "EXACT.NAME", true},
        {"exact.name", "exact.names", false},
        {"*ü*", "GRÜN", true},
        {"??", "äb", true},
        {"?.txt", "ü.txt", true}, // one character, not one byte
        {"??.txt", "ü.txt", false},
        {"ÄPFEL.*", "äpfel.txt", true},
        {"ŁÓDŹ*", "łódź.jpg", true},
        {"ΑΒΓ*", "αβγ.txt", true},
        {"ПРИВЕТ.*", "привет.doc", true},
        {"STRAẞE", "straße", true},
        {"*.txt", "\xff\xfe.txt", true}, // not valid UTF-8: still a name
        {"?.txt", "\xff.txt", true},
        {"\xc0?", "\xc0\xaf", true},
        {"?", "\xc0\xaf", false}, // two invalid bytes, two characters
        {"**a", "a", true},
        {"", "", true},
        {"", "x", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(matchWildcard(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
        EXPECT_EQ(WildcardPattern(c.pattern).matches(c.name), c.matches) << c.pattern;
    }
    EXPECT_TRUE(hasWildcard("a*"));
    EXPECT_TRUE(hasWildcard("?"));
    EXPECT_FALSE(hasWildcard("plain.txt"));
}

TEST(MatchWildcard, StaysFastOnPathologicalPatterns) {
    std::string name(5000, 'a');
    std::string pattern;
    for (int i = 0; i < 200; ++i) {
        pattern += "*a";
    }
    pattern += "b";
    EXPECT_FALSE(matchWildcard(pattern, name));
}

} // namespace
} // namespace sorvane::platform
