/*
 * Checks the settings text in both directions without touching the disk. Most tests read a text
 * over the same start-up settings and compare the result with those settings plus the expected
 * changes. Whole settings are often compared by writing them out again, which covers all the
 * stored options in one step; what the text leaves out, such as the directory and the built-in
 * viewers, needs its own comparison.
 */
#include "settings/settings_file.h"

#include <gtest/gtest.h>

namespace sorvane {
namespace {

// As many entries as are never stored, so the first viewer a test adds gets index 4.
const std::vector<std::string> kDefaults = {"notepad.exe", "wordpad.exe", "edit.com",
                                            "winword.exe"};

// The settings as the window holds them when it reads the file: the sort
// boxes reset, the start-up viewers, entry 0 selected.
Settings startup() {
    Settings settings;
    settings.options.textName.clear();
    settings.viewers = kDefaults;
    settings.selectedViewer = 0;
    return settings;
}

Settings read(std::string_view text) {
    return readSettingsText(text, startup());
}

Settings withOptions(const ListingOptions& options, std::vector<std::string> viewers,
                     int selected) {
    return {options, std::move(viewers), selected};
}

TEST(SettingsFile, DefaultOptionsWriteExactlyTwentyLines) {
    ListingOptions defaults;
    defaults.textDirectory = "/anything";
    // Five sort lines, twelve checks, two options and the index make twenty; neither the directory
    // nor the four built-in viewers appear. The three ones are checkGroupDirectoriesFirst,
    // checkVerbose and checkLowercase, at places 1, 8 and 11 of the check lines.
    EXPECT_EQ(writeSettingsText(withOptions(defaults, kDefaults, 0)),
              "\r\n\r\n\r\n\r\n\r\n"
              " 1 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 1 \r\n 0 \r\n 0 \r\n 1 \r\n 0 \r\n"
              "True\r\nFalse\r\n 0 \r\n");
}

TEST(SettingsFile, NumbersCarryTheirSignPosition) {
    EXPECT_EQ(settingsNumber(0), " 0 ");
    EXPECT_EQ(settingsNumber(12), " 12 ");
    // The minus sign takes the place of the leading blank, so the width stays the same as for 1.
    EXPECT_EQ(settingsNumber(-1), "-1 ");
}

TEST(SettingsFile, EveryOptionAndViewerSurvivesARoundTrip) {
    ListingOptions o;
    o.textName = " 2";
    o.textExtension = "";
    o.textSize = " 1";
    o.textDateAndTime = " 3";
    o.textDateLastAccessed = " 4";
    o.checkReverseSort = 1;
    o.checkArchiveReadyFiles = 2;
    o.checkDirectories = 1;
    o.checkReadOnlyFiles = 0;
    o.checkSystemFiles = 1;
    o.checkHiddenFiles = 2;
    o.checkIncludeSubfolders = 1;
    o.checkVerbose = 0;
    o.checkUseWideFormat = 1;
    o.checkBareFormat = 2;
    o.checkLowercase = 0;
    o.checkGroupDirectoriesFirst = 0;
    o.optionView = false;
    o.optionPrintWithoutViewing = true;
    auto viewers = kDefaults;
    viewers.push_back("/usr/bin/less");
    viewers.push_back("/opt/my tools/view -n");
    // The added viewers get indexes 4 and 5, so 5 selects the last one, which exists only once all
    // the viewer lines are read.
    auto text = writeSettingsText(withOptions(o, viewers, 5));
    EXPECT_NE(text.find("/usr/bin/less\r\n/opt/my tools/view -n\r\n"), std::string::npos);

    Settings back = read(text);
    o.textName = "2"; // restored boxes lose the blank a click puts in front
    o.textSize = "1";
    o.textDateAndTime = "3";
    o.textDateLastAccessed = "4";
    EXPECT_EQ(back.options.textName, o.textName);
    EXPECT_EQ(back.options.textExtension, o.textExtension);
    EXPECT_EQ(back.options.textSize, o.textSize);
    EXPECT_EQ(back.options.textDateAndTime, o.textDateAndTime);
    EXPECT_EQ(back.options.textDateLastAccessed, o.textDateLastAccessed);
    // Compares the check boxes and output options in one go, without naming each of them.
    EXPECT_EQ(writeSettingsText(back), writeSettingsText(withOptions(o, viewers, 5)));
    EXPECT_EQ(back.viewers, viewers);
    EXPECT_EQ(back.selectedViewer, 5);
}

TEST(SettingsFile, HandMadeFiles) {
    const std::string head = "\r\n\r\n\r\n\r\n\r\n";
    const std::string checks =
        " 1 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 1 \r\n 0 \r\n 0 \r\n"
        " 1 \r\n 0 \r\n";
    // Each case changes these from the startup settings; nothing else changes.
    struct Case {
        const char* name;
        std::string file;
        void (*change)(Settings&);
    };
    const Case cases[] = {
        {"empty file: only the stored index 0", "", [](Settings&) {}},
        {"short file: the lines present apply", " 2\r\n3 \r\n",
         [](Settings& s) {
             // The values come without their blanks, and the second line goes to textExtension,
             // the second sort box in the file's order.
             s.options.textName = "2";
             s.options.textExtension = "3";
         }},
        {"a check value of 3 stops the reading with earlier lines applied",
         head + " 0 \r\n 2 \r\n 3 \r\n 1 \r\n",
         [](Settings& s) {
             // The third check line holds the refused 3, so the 1 after it is not applied either.
             s.options.checkGroupDirectoriesFirst = 0;
             s.options.checkArchiveReadyFiles = 2;
         }},
        {"negative check value stops too", head + "-1 \r\n", [](Settings&) {}},
        {"check values round half to even", head + " 1.5 \r\n 0.5 \r\n",
         [](Settings& s) {
             // Both values lie halfway between two numbers and go to the even one: 1.5 up to 2,
             // 0.5 down to 0.
             s.options.checkGroupDirectoriesFirst = 2;
             s.options.checkArchiveReadyFiles = 0;
         }},
        {"lower-case true is false", head + checks + "true\r\nTrue \r\n",
         [](Settings& s) {
             s.options.optionView = false;
             s.options.optionPrintWithoutViewing = true;
         }},
        {"custom viewers are trimmed and blank lines skipped",
         head + checks + "True\r\nFalse\r\n 5 \r\n  less  \r\n\r\n   \r\n/usr/bin/view\r\n",
         [](Settings& s) {
             s.viewers.push_back("less");
             s.viewers.push_back("/usr/bin/view");
             // Skipped blank lines take no index: "less" becomes entry 4 and "/usr/bin/view" entry
             // 5.
             s.selectedViewer = 5;
         }},
        {"LF line ends and a last line without one", head + checks + "True\nFalse\n-1\nless",
         [](Settings& s) { s.viewers.push_back("less"); }},
    };
    for (const auto& c : cases) {
        // Built anew for each case, so no change carries over to the next.
        Settings expected = startup();
        c.change(expected);
        const Settings got = read(c.file);
        // The text holds neither the directory nor the built-in viewers, so those are compared
        // separately below.
        EXPECT_EQ(writeSettingsText(got), writeSettingsText(expected)) << c.name;
        EXPECT_EQ(got.options.textDirectory, expected.options.textDirectory) << c.name;
        EXPECT_EQ(got.viewers, expected.viewers) << c.name;
        EXPECT_EQ(got.selectedViewer, expected.selectedViewer) << c.name;
    }
}

TEST(SettingsFile, ReadingStartsFromTheGivenSettings) {
    // An empty sort box line and the lines after the end keep what was there.
    Settings given = startup();
    given.options.textSize = " 1";
    given.options.checkVerbose = 2;
    given.selectedViewer = 3;
    // Four lines only: the fourth, for textSize, is empty, and reading ends before the first check
    // box.
    const Settings got = readSettingsText(" 2\r\n\r\n\r\n\r\n", given);
    EXPECT_EQ(got.options.textName, "2");
    // The blank stays, because only text taken from the file is trimmed.
    EXPECT_EQ(got.options.textSize, " 1");
    EXPECT_EQ(got.options.checkVerbose, 2);
    // The stored index was never reached: 0 is selected.
    EXPECT_EQ(got.selectedViewer, 0);
}

TEST(SettingsFile, OutOfRangeIndexesAreLeftToTheListToIgnore) {
    // The first nineteen lines of a file, so the line added in the loop is the index line.
    const std::string fixed =
        "\r\n\r\n\r\n\r\n\r\n 1 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n"
        " 1 \r\n 0 \r\n 0 \r\n 1 \r\n 0 \r\nTrue\r\nFalse\r\n";
    // Entry 9 does not exist and -1 is below the range, so both leave the given 0; "x" reads as 0
    // itself. Only 3 moves the selection.
    for (auto [line, selected] :
         {std::pair{" 9 ", 0}, std::pair{"-1 ", 0}, std::pair{" 3 ", 3}, std::pair{"x", 0}}) {
        EXPECT_EQ(read(fixed + line + "\r\n").selectedViewer, selected) << line;
    }
}

TEST(SettingsFile, RestoredSortNumbersGiveTheCounter) {
    ListingOptions o;
    EXPECT_EQ(restoredSortPriorityCount(o), 0);
    o.textName = "2";
    o.textSize = "1";
    // The highest number decides, here the 2 in textName.
    EXPECT_EQ(restoredSortPriorityCount(o), 2);
    o.textExtension = "9";
    // A box beyond the range counts as 5 and does not push the counter past it.
    EXPECT_EQ(restoredSortPriorityCount(o), 5);
}

} // namespace
} // namespace sorvane
