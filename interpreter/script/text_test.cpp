/*
 * Checks the text helpers, the parser of attribute texts and the splitting of a listing's target
 * into folder and pattern. The resolveSpec cases use a made-up directory test in place of the
 * disk, so their results do not depend on the machine. Paths differ by system, so one of two
 * tables is compiled, each with its own directory test.
 */
#include "interpreter/files/dos_attributes.h"
#include "interpreter/listing/paths.h"
#include "interpreter/script/text.h"

#include <gtest/gtest.h>

namespace sorvane::cmd {
namespace {

// Lower case, the order of names and wildcards are the platform's text
// library's, tested beside it.
TEST(TextHelpers, Thousands) {
    EXPECT_EQ(groupThousands(0, ","), "0");
    EXPECT_EQ(groupThousands(999, ","), "999");
    // The smallest value that needs a separator, next to the largest that needs none.
    EXPECT_EQ(groupThousands(1000, ","), "1,000");
    EXPECT_EQ(groupThousands(1234567, "."), "1.234.567");
    // The largest 64-bit value has 20 digits, so 2 lead and six groups of 3 follow.
    EXPECT_EQ(groupThousands(18446744073709551615ull, ","), "18,446,744,073,709,551,615");
}

TEST(TextHelpers, PrintableTextKeepsOneLine) {
    struct Case {
        std::string text;
        std::string shown;
    };
    // The number of "?" matters. A malformed sequence gives one for each byte, so E0 80 AF gives
    // three, while the well-formed control C2 85 gives one for its two bytes. C2 A0 lies just past
    // the C1 controls and stays as it is.
    const Case cases[] = {
        {"plain name.txt", "plain name.txt"},
        {"new\nline", "new?line"},
        {"cr\rlf\n", "cr?lf?"},
        {"tab\t", "tab?"},
        {"del\x7f", "del?"},
        {"\x01\x1f", "??"},
        {"gr\xc3\xbcn \xe2\x82\xac \xf0\x9f\x98\x80", "gr\xc3\xbcn \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"bad\xff\xfe", "bad??"},
        {"cut\xe2\x82", "cut??"},
        {"overlong\xc0\xaf", "overlong??"},
        {"overlong\xe0\x80\xaf", "overlong???"},
        {"surrogate\xed\xa0\x80", "surrogate???"},
        {"beyond\xf4\x90\x80\x80", "beyond????"},
        {"c1\xc2\x85", "c1?"},
        {"nbsp\xc2\xa0", "nbsp\xc2\xa0"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(printableText(c.text), c.shown) << c.shown;
    }
}

TEST(ParseDosAttrib, ReadsOnlyTheTextForm) {
    EXPECT_EQ(parseDosAttrib("0x20"), 0x20u);
    // The explicit length of 5 keeps the NUL in the string; built from the literal alone, it would
    // end before it.
    EXPECT_EQ(parseDosAttrib(std::string("0x22\0", 5)), 0x22u);
    EXPECT_EQ(parseDosAttrib("0X6"), 0x6u);
    EXPECT_EQ(parseDosAttrib(""), std::nullopt);
    // A prefix without digits is no number, and digits without the prefix are refused as well.
    EXPECT_EQ(parseDosAttrib("0x"), std::nullopt);
    EXPECT_EQ(parseDosAttrib("22"), std::nullopt);
    EXPECT_EQ(parseDosAttrib("0xZZ"), std::nullopt);
    EXPECT_EQ(parseDosAttrib(std::string("\x03\x00\x04\x00", 4)), std::nullopt);
}

#ifndef _WIN32
// Knows four exact spellings, so a path that still holds "..", a doubled slash or a trailing slash
// is no directory here.
bool fakeIsDirectory(const std::string& path) {
    return path == "/" || path == "/home" || path == "/home/u" || path == "/home/u/My Docs";
}

TEST(ResolveSpec, SplitsFolderAndPattern) {
    struct Case {
        const char* spec;
        const char* folder;
        const char* pattern;
    };
    // A last part that is no directory becomes the pattern, even without a wildcard, as "missing"
    // does. The folder itself need not exist: "/nowhere" is still returned. Relative specs start
    // from "/home/u", and backslashes count as separators.
    const Case cases[] = {
        {"/home/u/My Docs", "/home/u/My Docs", "*"},
        {"/home/u/My Docs/", "/home/u/My Docs", "*"},
        {"/home/u/*.txt", "/home/u", "*.txt"},
        {"\\home\\u\\*.*", "/home/u", "*.*"},
        {"/home/u/missing", "/home/u", "missing"},
        {"/nowhere/x.txt", "/nowhere", "x.txt"},
        {"", "/home/u", "*"},
        {"*.c", "/home/u", "*.c"},
        {"..", "/home", "*"},
        {"./My Docs", "/home/u/My Docs", "*"},
        {"/home/u/../u//My Docs/./", "/home/u/My Docs", "*"},
        {"/", "/", "*"},
        {"/*", "/", "*"},
    };
    for (const auto& c : cases) {
        SpecTarget target = resolveSpec(c.spec, "/home/u", fakeIsDirectory);
        EXPECT_EQ(target.folder, c.folder) << c.spec;
        EXPECT_EQ(target.pattern, c.pattern) << c.spec;
    }
}

#else
// "C:\" is absent on purpose of the table below: the "C:\" case must give the root although this
// answers false.
bool windowsIsDirectory(const std::string& path) {
    return path == "C:\\Users\\u\\My Docs" || path == "D:\\" || path == "\\\\server\\share\\docs";
}

// On Windows the folders come in the system's own form: drive letters,
// backslashes, shares.
TEST(ResolveSpec, WindowsDrivesAndShares) {
    struct Case {
        const char* spec;
        const char* folder;
        const char* pattern;
    };
    const Case cases[] = {
        {"C:\\Users\\u\\My Docs", "C:\\Users\\u\\My Docs", "*"},
        {"C:/Users/u/My Docs/", "C:\\Users\\u\\My Docs", "*"},
        {"C:\\Users\\u\\*.txt", "C:\\Users\\u", "*.txt"},
        {"C:\\*.*", "C:\\", "*.*"},
        {"C:\\", "C:\\", "*"},
        {"D:", "D:\\", "*"},
        {"\\Windows\\*.ini", "C:\\Windows", "*.ini"},
        {"..\\..\\..\\..\\x", "C:\\", "x"},
        {"My Docs", "C:\\Users\\u\\My Docs", "*"},
        {"*.c", "C:\\Users\\u", "*.c"},
        {"", "C:\\Users\\u", "*"},
        {"\\\\server\\share\\docs", "\\\\server\\share\\docs", "*"},
        {"\\\\server\\share\\docs\\*.doc", "\\\\server\\share\\docs", "*.doc"},
    };
    for (const auto& c : cases) {
        // The current folder is two levels deep, which the ".." case relies on.
        SpecTarget target = resolveSpec(c.spec, "C:\\Users\\u", windowsIsDirectory);
        EXPECT_EQ(target.folder, c.folder) << c.spec;
        EXPECT_EQ(target.pattern, c.pattern) << c.spec;
    }
}
#endif

} // namespace
} // namespace sorvane::cmd
