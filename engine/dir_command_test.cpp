/*
 * Checks each part of the dir command line and then the whole line, comparing exact strings
 * because blanks count: unused sort slots, trailing blanks of format switches and separators of
 * empty parts all stay in the text. Cases start from plain() and turn on just what they name. The
 * home folder test supplies its own lookups, so it depends on no real users or folders. The last
 * test covers the number reading on which the sort slots rest.
 */
#include "engine/dir_command.h"

#include <functional>
#include <gtest/gtest.h>

namespace sorvane {
namespace {

// Options with every switch off, so each case names what it turns on.
ListingOptions plain() {
    ListingOptions o;
    o.textDirectory = "C:\\*.*";
    // These three are on in a default ListingOptions and would add "/V ", "/L " and a 'G' to the
    // expected strings.
    o.checkVerbose = 0;
    o.checkLowercase = 0;
    o.checkGroupDirectoriesFirst = 0;
    return o;
}

// One row of the sort table: set changes a fresh plain() record, and count is passed separately
// because the options don't hold the counter.
struct SortCase {
    const char* name;
    std::function<void(ListingOptions&)> set;
    SortPriorityCount count;
    const char* expected;
};

TEST(BuildSortSwitch, Cases) {
    const SortCase cases[] = {
        {"default options: grouping only", [](auto& o) { o.checkGroupDirectoriesFirst = 1; }, 0,
         "/O:G"},
        {"nothing", [](auto&) {}, 0, ""},
        {"restored numbers without a counter are ignored",
         [](auto& o) {
             o.textName = "1";
             o.textSize = "2";
         },
         0, ""},
        {"reverse without a counter", [](auto& o) { o.checkReverseSort = 1; }, 0, ""},
        {"reverse with grouping but no counter",
         [](auto& o) {
             // The '-' is added only inside the branch for a counter of at least 1, so grouping
             // leaves just its 'G'.
             o.checkReverseSort = 1;
             o.checkGroupDirectoriesFirst = 1;
         },
         0, "/O:G"},
        {"size first", [](auto& o) { o.textSize = " 1"; }, 1, "/O:S    "},
        {"size first, grouped",
         [](auto& o) {
             o.textSize = " 1";
             o.checkGroupDirectoriesFirst = 1;
         },
         1, "/O:GS    "},
        {"size first, reversed",
         [](auto& o) {
             o.textSize = " 1";
             o.checkReverseSort = 1;
         },
         1, "/O:-S    "},
        {"greyed reverse and grouping count as on",
         [](auto& o) {
             o.textName = " 1";
             o.checkReverseSort = 2;
             o.checkGroupDirectoriesFirst = 2;
         },
         1, "/O:G-N    "},
        {"all five in click order",
         [](auto& o) {
             // Keys are visited from name to last accessed, but each letter is placed by its
             // number: 1 puts 'A' at index 3 and 5 puts 'N' at index 7.
             o.textDateLastAccessed = " 1";
             o.textDateAndTime = " 2";
             o.textSize = " 3";
             o.textExtension = " 4";
             o.textName = " 5";
         },
         5, "/O:ADSEN"},
        {"an unused slot stays blank", [](auto& o) { o.textName = " 2"; }, 2, "/O: N   "},
        {"same number twice: the later key wins",
         [](auto& o) {
             // The name writes 'N' to the first slot, then the extension, visited next, replaces
             // it with 'E'.
             o.textName = " 1";
             o.textExtension = " 1";
         },
         1, "/O:E    "},
        {"restored numbers without the blank",
         [](auto& o) {
             o.textExtension = "2";
             o.textName = "1";
         },
         2, "/O:NE   "},
        {"out-of-range boxes are ignored",
         [](auto& o) {
             // The long row of nines saturates at the largest int and so lies above 5, and "x"
             // reads as 0. With every box skipped, the template comes back with its five blanks.
             o.textName = "0";
             o.textExtension = "-3";
             o.textSize = "6";
             o.textDateAndTime = "99999999999999999999";
             o.textDateLastAccessed = "x";
         },
         3, "/O:     "},
        {"numbers round half to even",
         [](auto& o) {
             // 2.5 rounds to 2 and 3.5 to 4, so 'N' and 'S' take the second and fourth slots; 0.5
             // rounds to 0 and is ignored.
             o.textName = "2.5";
             o.textSize = "3.5";
             o.textExtension = "0.5";
         },
         3, "/O: N S "},
        {"negative counter", [](auto& o) { o.textName = " 1"; }, -32768, ""},
    };
    for (const auto& c : cases) {
        ListingOptions o = plain();
        c.set(o);
        EXPECT_EQ(buildSortSwitch(o, c.count), c.expected) << c.name;
    }
}

TEST(BuildAttributeSwitch, LettersAlwaysInTheOrderADRSH) {
    ListingOptions o = plain();
    EXPECT_EQ(buildAttributeSwitch(o), "");
    o.checkHiddenFiles = 1;
    // State 2, greyed, has to count as on just like 1. The options are set out of order here to
    // show that the letters don't follow the order of setting.
    o.checkArchiveReadyFiles = 2;
    EXPECT_EQ(buildAttributeSwitch(o), "/A:AH");
    o.checkSystemFiles = 1;
    o.checkReadOnlyFiles = 1;
    o.checkDirectories = 1;
    EXPECT_EQ(buildAttributeSwitch(o), "/A:ADRSH");
}

TEST(BuildFormatSwitches, EachWithItsTrailingBlankInOrder) {
    ListingOptions o = plain();
    EXPECT_EQ(buildFormatSwitches(o), "");
    o.checkLowercase = 1;
    o.checkIncludeSubfolders = 2;
    EXPECT_EQ(buildFormatSwitches(o), "/S /L ");
    o.checkVerbose = 1;
    o.checkUseWideFormat = 1;
    o.checkBareFormat = 1;
    EXPECT_EQ(buildFormatSwitches(o), "/S /V /W /B /L ");
}

TEST(BuildDirLine, WorkedExample) {
    ListingOptions o = plain();
    o.textDirectory = "C:\\DATA\\*.TXT";
    o.textExtension = " 1";
    o.textName = " 2";
    o.checkReverseSort = 1;
    o.checkGroupDirectoriesFirst = 1;
    o.checkHiddenFiles = 1;
    o.checkVerbose = 1;
    o.checkLowercase = 1;
    // Extension 1 and name 2 fill the first two slots, and three stay blank. In the full line the
    // separator follows them, which makes four blanks before "/A:H".
    EXPECT_EQ(buildSortSwitch(o, 2), "/O:G-EN   ");
    EXPECT_EQ(buildDirLine(o, 2), "dir \"C:\\DATA\\*.TXT\" /O:G-EN    /A:H /V /L ");
}

TEST(BuildDirLine, EmptyGroupsKeepTheirSeparators) {
    ListingOptions o = plain();
    // The three blanks are the separators around the empty sort, attribute and format parts.
    EXPECT_EQ(buildDirLine(o, 0), "dir \"C:\\*.*\"   ");
    // The design values of a fresh window.
    EXPECT_EQ(buildDirLine(ListingOptions{}, 0), "dir \"C:\\*.*\" /O:G  /V /L ");
    // A bare directory is used unchanged.
    o.textDirectory = "/home/user/My Documents";
    EXPECT_EQ(buildDirLine(o, 0), "dir \"/home/user/My Documents\"   ");
}

TEST(ExpandHomeFolder, TildeAndTildeUserAsShellsTakeThem) {
    const HomeFolderOf homes = [](const std::string& user) -> std::optional<std::string> {
        if (user.empty()) {
            return "/home/me";
        }
        if (user == "ann") {
            return "/home/ann b";
        }
        // A home of "/" tests the joining: "~root/etc" must not become "//etc", and "~root" alone
        // must keep its slash.
        if (user == "root") {
            return "/";
        }
        return std::nullopt;
    };
    struct Case {
        const char* typed;
        const char* listed;
    };
    for (const Case& c : {
             Case{"~", "/home/me"},
             Case{"~/", "/home/me/"},
             Case{"~/Projects/*.txt", "/home/me/Projects/*.txt"},
             Case{"~ann", "/home/ann b"},
             Case{"~ann/notes", "/home/ann b/notes"},
             Case{"~root", "/"},
             Case{"~root/etc", "/etc"},
             Case{"~nobody-known/x", "~nobody-known/x"},
             Case{"/data/~/x", "/data/~/x"},
             Case{" ~", " ~"},
             Case{"", ""},
             Case{"C:\\*.*", "C:\\*.*"},
             // A folder named "~ann" where the listing runs is that folder;
             // "~" alone means the home folder even beside a folder "~".
             Case{"~ann", "~ann"},
             Case{"~ann/notes", "~ann/notes"},
             Case{"~/x", "/home/me/x"},
         }) {
        // "~ann" and "~ann/notes" each appear twice with different results. An expected text that
        // still starts with "~ann" marks the rows in which that folder exists.
        const bool ownFolder = std::string_view(c.listed).starts_with("~ann");
        const DirectoryExists exists = [&](const std::string& path) {
            // A folder "~" exists in every row, which proves that the folder check is skipped when
            // no user is named.
            return path == "~" || (ownFolder && path == "~ann");
        };
        EXPECT_EQ(expandHomeFolder(c.typed, homes, exists), c.listed) << c.typed;
    }
}

TEST(NumericValue, ReadsTheNumberAtTheStart) {
    EXPECT_EQ(numericValue(" 3"), 3);
    EXPECT_EQ(numericValue("3"), 3);
    EXPECT_EQ(numericValue(" 1 "), 1);
    EXPECT_EQ(numericValue("-1 "), -1);
    EXPECT_EQ(numericValue("2x"), 2);
    EXPECT_EQ(numericValue("x2"), 0);
    EXPECT_EQ(numericValue(""), 0);
    EXPECT_DOUBLE_EQ(numericValue("1.5"), 1.5);
    EXPECT_EQ(roundHalfEven(0.5), 0);
    EXPECT_EQ(roundHalfEven(1.5), 2);
    EXPECT_EQ(roundHalfEven(2.5), 2);
    EXPECT_EQ(roundHalfEven(-1.5), -2);
    // Far outside the range of int, so this reaches the saturating branch and not the cast.
    EXPECT_EQ(roundHalfEven(1e300), std::numeric_limits<int>::max());
}

} // namespace
} // namespace sorvane
