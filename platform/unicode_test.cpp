/*
 * Checks UTF-8 decoding, case mapping, name order and wildcard matching through the public
 * functions. Most tests run tables of inputs and expected results, with malformed UTF-8 beside
 * ordinary names, since file names may hold any such bytes. The order tests compare signs or whole
 * sorted lists, not weights. The last test has no time limit of its own: it checks the result for
 * a pattern that would make naive backtracking explode.
 */
#include "platform/unicode.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sorvane::platform {
namespace {

TEST(Utf8, DecodesWellFormedCharactersAndKeepsInvalidBytesApart) {
    struct Case {
        std::string text;
        std::u32string characters;
    };
    // The row without a note, ED A0 80, would decode to the surrogate U+D800, so its three bytes
    // stay apart as invalid ones.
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
        // There is no increment here: decodeCharacter moves i, by one byte at least, even on
        // invalid input.
        for (std::size_t i = 0; i < c.text.size();) {
            decoded.push_back(decodeCharacter(c.text, i));
        }
        EXPECT_EQ(decoded, c.characters) << c.text;
    }
}

TEST(CaseMapping, LowerCaseKeepsInvalidBytes) {
    EXPECT_EQ(toLowerCase("My DOCS/Ärger.TXT"), "my docs/ärger.txt");
    // The literals are split because "B" is a hex digit and would otherwise be read as part of the
    // \xff escape.
    EXPECT_EQ(toLowerCase(std::string("A\xff"
                                      "B")),
              std::string("a\xff"
                          "b"));
    // An overlong "/" must not become a separator, nor an overlong "A" an "a".
    EXPECT_EQ(toLowerCase("X\xc0\xaf"), "x\xc0\xaf");
    // C1 81 carries the bits of 0x41, the letter "A"; a lenient decoder would lower it to "a".
    EXPECT_EQ(toLowerCase("\xc1\x81"), "\xc1\x81");
    EXPECT_EQ(toLowerCase("ŁÓDŹ ПРИВЕТ Ё"), "łódź привет ё");
    // The invalid byte splits the text into two runs, and both must still be lowered beyond ASCII.
    EXPECT_EQ(toLowerCase("ÉTÉ \xff ΑΒΓ"), "été \xff αβγ");
}

TEST(CaseMapping, FoldsOneCharacterForOne) {
    // Both sides are folded, so this asks only that the two cases agree, not what they fold to.
    EXPECT_EQ(foldCase("ÄPFEL ΑΒΓ Ё"), foldCase("äpfel αβγ ё"));
    // The expected string has one element: the byte moved past the Unicode range, with folding
    // leaving it alone.
    EXPECT_EQ(foldCase("\xff"), std::u32string(1, kInvalidByte + 0xFF));
}

TEST(NameOrder, CollationLocaleFromLcCollate) {
    struct Case {
        const char* lcCollate;
        const char* locale;
    };
    // "C.UTF-8" needs the encoding cut off before the name is compared with "C", and
    // "sv_SE.UTF-8@euro" needs the cut at the first of the two marks.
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

// The tests run under C.UTF-8: the order of no particular language.
TEST(NameOrder, SymbolsThenDigitsThenLettersWithAccentsBesideTheirBase) {
    // The mixed cases and accents make a plain byte sort fail: by bytes "Zebra" would come before
    // "apfel", and "é3" after "zz".
    std::vector<std::string> names = {"zz.txt",    "é3.txt",     "E2.txt", "e4.txt",
                                      "Ärger.txt", "~tilde.txt", "10.txt", "9.txt",
                                      "apfel.txt", "Zebra.txt",  "b.txt",  "#hash.txt"};
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return compareNames(a, b) < 0; });
    // The symbols first, in the language's own order among themselves.
    ASSERT_EQ(names.size(), 12u);
    // The two symbol names are sorted again by bytes, so the test holds whichever of them the
    // collation puts first.
    std::vector<std::string> symbols(names.begin(), names.begin() + 2);
    std::sort(symbols.begin(), symbols.end());
    EXPECT_EQ(symbols, (std::vector<std::string>{"#hash.txt", "~tilde.txt"}));
    // "10" comes before "9" because digits compare one by one. "é3" stands between "E2" and "e4"
    // because the digit outweighs both accent and case.
    EXPECT_EQ(std::vector<std::string>(names.begin() + 2, names.end()),
              (std::vector<std::string>{"10.txt", "9.txt", "apfel.txt", "Ärger.txt", "b.txt",
                                        "E2.txt", "é3.txt", "e4.txt", "Zebra.txt", "zz.txt"}));
}

TEST(NameOrder, CaseIgnoredThenBytesSoTheOrderIsTotal) {
    EXPECT_LT(compareNames("alpha", "Beta"), 0);
    // The collation calls these equal, and then byte 0x41 comes before 0x61.
    EXPECT_LT(compareNames("Alpha", "alpha"), 0); // equal but for case: by bytes
    EXPECT_GT(compareNames("alpha", "Alpha"), 0);
    EXPECT_EQ(compareNames("same", "same"), 0);
    // Names with different bytes must never compare as 0, even when they are not valid UTF-8; the
    // final byte comparison sees to that.
    EXPECT_NE(compareNames("\xc0\xaf", "/"), 0);
    EXPECT_NE(compareNames("\xff", "\xfe"), 0);
    // Negation works because compareNames returns exactly -1, 0 or 1, whichever path decides.
    EXPECT_EQ(compareNames("\xff", "\xfe"), -compareNames("\xfe", "\xff"));
}

TEST(MatchWildcard, MatchesWithoutRegardToCase) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    // Covers plain matching, stars that must retry, the two rules for names without a dot, letters
    // beyond ASCII, invalid bytes and empty strings. "report.*" refuses "reports" because dropping
    // ".*" leaves "report", which must match the whole name.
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
        {"*.txt", "\xff\xfe.txt", true}, // not valid UTF-8: still a name
        {"?.txt", "\xff.txt", true},
        {"\xc0?", "\xc0\xaf", true},
        {"?", "\xc0\xaf", false}, // two invalid bytes, two characters
        {"**a", "a", true},
        {"", "", true},
        {"", "x", false},
    };
    for (const auto& c : cases) {
        // The one-shot function and the reusable class are held to the same table.
        EXPECT_EQ(matchWildcard(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
        EXPECT_EQ(WildcardPattern(c.pattern).matches(c.name), c.matches) << c.pattern;
    }
    EXPECT_TRUE(hasWildcard("a*"));
    EXPECT_TRUE(hasWildcard("?"));
    EXPECT_FALSE(hasWildcard("plain.txt"));
}

TEST(MatchWildcard, StaysFastOnPathologicalPatterns) {
    // The 200 pairs of "*a" first take 200 letters. After that only the last star is retried,
    // about 4800 times at two steps each, where trying all the stars would grow out of hand.
    std::string name(5000, 'a');
    std::string pattern;
    for (int i = 0; i < 200; ++i) {
        pattern += "*a";
    }
    // The name has no "b", so the match can fail only after the last star has tried the rest of
    // the name.
    pattern += "b";
    EXPECT_FALSE(matchWildcard(pattern, name));
}

} // namespace
} // namespace sorvane::platform
