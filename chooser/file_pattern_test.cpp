/*
 * Checks the pattern rules with tables of inputs and expected answers. Matching runs mostly
 * through matchesPattern, which builds a FilePattern for each call, and one test compares that
 * with a FilePattern used for several names. The other tests cover which patterns are refused and
 * how names sort. The non-ASCII cases are UTF-8 text, so they also show that a "?" stands for a
 * character and not for a byte.
 */
#include "chooser/file_pattern.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sorvane::chooser {
namespace {

struct MatchCase {
    const char* pattern;
    const char* name;
    bool matches;
};

TEST(FilePattern, StarAndQuestionMarkWithoutRegardToCase) {
    const MatchCase cases[] = {
        {"*.*", "report.txt", true},
        {"*.*", "README", true}, // "*.*" takes names without an extension too
        {"*.*", "archive.tar.gz", true},
        {"*", "README", true},
        {"*.txt", "notes.txt", true},
        {"*.txt", "NOTES.TXT", true},
        {"*.TXT", "notes.txt", true},
        {"*.txt", "notes.txt.bak", false},
        {"*.txt", "txt", false},
        {"*.txt", "notes.text", false},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"a?c", "abbc", false},
        {"??", "ab", true},
        {"??", "a", false},
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXcYYb", false},
        {"*a", "banana", true},
        {"*ab", "aab", true}, // the star has to give back what it took
        {"*", "", false},
        {"report.txt", "Report.TXT", true},
        {"report.txt", "report.txt2", false},
        {"report.*", "report", true},
        {"report.*", "report.doc", true},
        {"report.*", "reports", false},
        {"*.", "Makefile", true}, // names without an extension
        {"*.", "main.c", false},
        {"a*.*", "abc", true},
        {"a*.*", "bcd", false},
        {"ÄPFEL.*", "äpfel.txt", true}, // Latin-1 letters
        {"ŁÓDŹ*", "łódź.jpg", true},    // Latin Extended-A
        {"ΑΒΓ*", "αβγ.txt", true},      // Greek
        {"ПРИВЕТ.*", "привет.doc", true},
        {"Ё*", "ёлка", true},
        {"?.txt", "ü.txt", true}, // one character, not one byte
        {"??.txt", "ü.txt", false},
        {"*.txt", "\xff\xfe.txt", true}, // not valid UTF-8: still a name
        {"?.txt", "\xff.txt", true},
        {"", "report.txt", false},
    };
    // The failure message prints both texts, since a failing row would otherwise show only two
    // booleans.
    for (const MatchCase& c : cases) {
        EXPECT_EQ(matchesPattern(c.pattern, c.name), c.matches)
            << "pattern \"" << c.pattern << "\" name \"" << c.name << "\"";
    }
}

TEST(FilePattern, HiddenFilesOnlyForAPatternBeginningWithADot) {
    EXPECT_FALSE(matchesPattern("*.*", ".bashrc"));
    EXPECT_FALSE(matchesPattern("*", ".profile"));
    // A "?" could stand for the dot as a character, but the hidden-name rule looks at the first
    // character of the pattern itself, which has to be a dot.
    EXPECT_FALSE(matchesPattern("?bashrc", ".bashrc"));
    EXPECT_TRUE(matchesPattern(".*", ".bashrc"));
    EXPECT_TRUE(matchesPattern(".B*", ".bashrc"));
    EXPECT_FALSE(matchesPattern(".*", "visible.txt"));
}

TEST(FilePattern, PreparedPatternMatchesLikeTheFunction) {
    // The names cover a match in either case, a wrong extension, a hidden name and a name without
    // a dot, so both routes are compared on matches and on refusals.
    const FilePattern pattern("*.TxT");
    const std::vector<std::string> names = {"a.txt", "B.TXT", "c.doc", ".hidden.txt", "txt"};
    for (const std::string& name : names)
        EXPECT_EQ(pattern.matches(name), matchesPattern("*.TxT", name)) << name;
}

TEST(FilePattern, RefusesPathSeparatorsAndControlCharacters) {
    // The pattern is a std::string because one case holds a NUL: built with length 3 it keeps all
    // of "a\0b", whereas a plain C string would end after the "a" and be accepted.
    const struct {
        std::string pattern;
        bool refused;
    } cases[] = {
        {"*.*", false},
        {"*.txt", false},
        {"", false}, // cleared to type a new one
        {"my file?.doc", false},
        {"back\\slash.txt", false}, // a legal character in a name here
        {"ünïcödé*.txt", false},
        {"sub/*.txt", true},
        {"/", true},
        {"*.txt/", true},
        {std::string("a\tb"), true},
        {std::string("a\nb"), true},
        {std::string("\x01"), true},
        {std::string("a\0b", 3), true},
        {std::string("del\x7f"), true},
        {std::string("c1\xc2\x85"), true},    // U+0085, a C1 control
        {std::string("\xc2\xa0nbsp"), false}, // U+00A0 is no control
    };
    for (const auto& c : cases)
        EXPECT_EQ(patternRefused(c.pattern), c.refused) << c.pattern;
}

TEST(FilePattern, NamesSortWithoutRegardToCaseThenByBytes) {
    std::vector<std::string> names = {"beta", "Alpha", "alpha", "ALPHA2", "Ärger", "zeta", "Beta"};
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return nameLess(a, b); });
    // "Alpha" and "alpha" fold to the same text, so bytes decide and 'A' (0x41) comes before 'a'
    // (0x61). "ALPHA2" follows both because they are its prefix once folded. "Ärger" comes last
    // because its first letter has a higher code point than 'z'; no language's alphabet is
    // applied.
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "alpha", "ALPHA2", "Beta", "beta", "zeta",
                                               "Ärger"}));
    // std::sort needs a strict order, in which no name is less than itself.
    EXPECT_FALSE(nameLess("same", "same"));
}

} // namespace
} // namespace sorvane::chooser
