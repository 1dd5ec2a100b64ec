#include "settings/settings_file.h"

#include <gtest/gtest.h>

namespace sorvane {
namespace {

using Kind = SettingsStep::Kind;

const std::vector<std::string> kDefaults = {"notepad.exe", "wordpad.exe", "edit.com",
                                            "winword.exe"};

SettingsStep sortBox(const char* box, const char* text) {
    return {Kind::SortBox, box, text};
}
SettingsStep check(const char* box, int state) {
    return {Kind::CheckBox, box, {}, state};
}
SettingsStep option(const char* name, bool value) {
    return {Kind::Option, name, {}, 0, value};
}
SettingsStep viewer(const char* text) {
    return {Kind::ViewerEntry, {}, text};
}
SettingsStep select(int index) {
    return {Kind::SelectViewer, {}, {}, index};
}

// Applies the steps to a record the way the window applies them to controls.
struct Applied {
    ListingOptions options;
    std::vector<std::string> viewers = kDefaults;
    int selected = 0;
};

Applied apply(const std::vector<SettingsStep>& steps) {
    Applied a;
    a.options.textName.clear();
    for (const auto& step : steps) {
        switch (step.kind) {
        case Kind::SortBox:
            for (const auto& key : kSortKeys) {
                if (step.control == key.box) {
                    a.options.sortBox(key.key) = step.text;
                }
            }
            break;
        case Kind::CheckBox:
            if (step.control == "checkReverseSort")
                a.options.checkReverseSort = step.number;
            if (step.control == "checkGroupDirectoriesFirst")
                a.options.checkGroupDirectoriesFirst = step.number;
            if (step.control == "checkArchiveReadyFiles")
                a.options.checkArchiveReadyFiles = step.number;
            if (step.control == "checkDirectories")
                a.options.checkDirectories = step.number;
            if (step.control == "checkReadOnlyFiles")
                a.options.checkReadOnlyFiles = step.number;
            if (step.control == "checkSystemFiles")
                a.options.checkSystemFiles = step.number;
            if (step.control == "checkHiddenFiles")
                a.options.checkHiddenFiles = step.number;
            if (step.control == "checkIncludeSubfolders")
                a.options.checkIncludeSubfolders = step.number;
            if (step.control == "checkVerbose")
                a.options.checkVerbose = step.number;
            if (step.control == "checkUseWideFormat")
                a.options.checkUseWideFormat = step.number;
            if (step.control == "checkBareFormat")
                a.options.checkBareFormat = step.number;
            if (step.control == "checkLowercase")
                a.options.checkLowercase = step.number;
            break;
        case Kind::Option:
            (step.control == "optionView" ? a.options.optionView
                                          : a.options.optionPrintWithoutViewing) = step.truth;
            break;
        case Kind::ViewerEntry:
            a.viewers.push_back(step.text);
            break;
        case Kind::SelectViewer:
            if (step.number >= 0 && step.number < static_cast<int>(a.viewers.size()))
                a.selected = step.number;
            break;
        }
    }
    return a;
}

TEST(SettingsFile, DefaultOptionsWriteExactlyTwentyLines) {
    ListingOptions defaults;
    defaults.textDirectory = "/anything";
    EXPECT_EQ(writeSettingsText(defaults, kDefaults, 0),
              "\r\n\r\n\r\n\r\n\r\n"
              " 1 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 1 \r\n 0 \r\n 0 \r\n 1 \r\n 0 \r\n"
              "True\r\nFalse\r\n 0 \r\n");
}

TEST(SettingsFile, NumbersCarryTheirSignPosition) {
    EXPECT_EQ(settingsNumber(0), " 0 ");
    EXPECT_EQ(settingsNumber(12), " 12 ");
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
    auto text = writeSettingsText(o, viewers, 5);
    EXPECT_NE(text.find("/usr/bin/less\r\n/opt/my tools/view -n\r\n"), std::string::npos);

    Applied back = apply(readSettingsText(text));
    o.textName = "2"; // restored boxes lose the blank a click puts in front
    o.textSize = "1";
    o.textDateAndTime = "3";
    o.textDateLastAccessed = "4";
    EXPECT_EQ(back.options.textName, o.textName);
    EXPECT_EQ(back.options.textExtension, o.textExtension);
    EXPECT_EQ(back.options.textSize, o.textSize);
    EXPECT_EQ(back.options.textDateAndTime, o.textDateAndTime);
    EXPECT_EQ(back.options.textDateLastAccessed, o.textDateLastAccessed);
    EXPECT_EQ(writeSettingsText(back.options, back.viewers, back.selected),
              writeSettingsText(o, viewers, 5));
    EXPECT_EQ(back.viewers, viewers);
    EXPECT_EQ(back.selected, 5);
}

TEST(SettingsFile, HandMadeFiles) {
    const std::string head = "\r\n\r\n\r\n\r\n\r\n";
    const std::string checks =
        " 1 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 1 \r\n 0 \r\n 0 \r\n"
        " 1 \r\n 0 \r\n";
    struct Case {
        const char* name;
        std::string file;
        std::vector<SettingsStep> expectedTail; // the steps after the fixed lines read
        size_t expectedSize;
    };
    const Case cases[] = {
        {"empty file: only the stored index 0", "", {select(0)}, 1},
        {"short file: the lines present apply",
         " 2\r\n3 \r\n",
         {sortBox("textName", "2"), sortBox("textExtension", "3"), select(0)},
         3},
        {"a check value of 3 stops the reading with earlier lines applied",
         head + " 1 \r\n 2 \r\n 3 \r\n 1 \r\n",
         {check("checkGroupDirectoriesFirst", 1), check("checkArchiveReadyFiles", 2), select(0)},
         3},
        {"negative check value stops too", head + "-1 \r\n", {select(0)}, 1},
        {"check values round half to even",
         head + " 1.5 \r\n 0.5 \r\n",
         {check("checkGroupDirectoriesFirst", 2), check("checkArchiveReadyFiles", 0), select(0)},
         3},
        {"lower-case true is false",
         head + checks + "true\r\nTrue \r\n",
         {option("optionView", false), option("optionPrintWithoutViewing", true), select(0)},
         15},
        {"custom viewers are trimmed and blank lines skipped",
         head + checks + "True\r\nFalse\r\n 5 \r\n  less  \r\n\r\n   \r\n/usr/bin/view\r\n",
         {viewer("less"), viewer("/usr/bin/view"), select(5)},
         17},
        {"LF line ends and a last line without one",
         head + checks + "True\nFalse\n-1\nless",
         {viewer("less"), select(-1)},
         16},
    };
    for (const auto& c : cases) {
        auto steps = readSettingsText(c.file);
        ASSERT_EQ(steps.size(), c.expectedSize) << c.name;
        std::vector<SettingsStep> tail(steps.end() - static_cast<long>(c.expectedTail.size()),
                                       steps.end());
        EXPECT_EQ(tail, c.expectedTail) << c.name;
    }
}

TEST(SettingsFile, OutOfRangeIndexesAreLeftToTheListToIgnore) {
    const std::string fixed =
        "\r\n\r\n\r\n\r\n\r\n 1 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n"
        " 1 \r\n 0 \r\n 0 \r\n 1 \r\n 0 \r\nTrue\r\nFalse\r\n";
    for (auto [line, selected] :
         {std::pair{" 9 ", 0}, std::pair{"-1 ", 0}, std::pair{" 3 ", 3}, std::pair{"x", 0}}) {
        EXPECT_EQ(apply(readSettingsText(fixed + line + "\r\n")).selected, selected) << line;
    }
}

TEST(SettingsFile, RestoredSortNumbersGiveTheCounter) {
    ListingOptions o;
    EXPECT_EQ(restoredSortPriorityCount(o), 0);
    o.textName = "2";
    o.textSize = "1";
    EXPECT_EQ(restoredSortPriorityCount(o), 2);
    o.textExtension = "9";
    EXPECT_EQ(restoredSortPriorityCount(o), 5);
}

} // namespace
} // namespace sorvane
