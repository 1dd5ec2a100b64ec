/*
 * Checks localeFormatsFrom against a table of locale strings, with no need for those locales to be
 * installed. Each row supplies the strings and the formats, separator and widths expected from
 * them, and one loop compares all five results.
 */
#include "interpreter/locale/locale_formats.h"

#include <gtest/gtest.h>

namespace sorvane::cmd {
namespace {

// What nl_langinfo and localeconv give for a few kinds of locale, and the
// formats a listing takes from them. The widths are measured in the C time
// locale the tests run under ("AM" and "PM").
TEST(LocaleFormats, FollowTheLocaleStrings) {
    struct Case {
        const char* name;
        // Filled in member order: the C time flag, date, time, 12-hour time, the C number flag and
        // the separator. Empty braces leave both flags true.
        LocaleStrings strings;
        const char* date;
        // Seconds go with the ":" or "." before them, or else with their unit: "%H時%M分%S秒" loses
        // "%S秒", and in "%Hh%Mm%Ss %p" the cut stops at the blank, which leaves "%Hh%Mm %p".
        const char* time;
        const char* thousands;
        // Widths count bytes, not columns: "%Y年%m月%d日" is 4 + 3 + 2 + 3 + 2 + 3 = 17, as each unit
        // takes three bytes in UTF-8.
        std::size_t dateWidth;
        std::size_t timeWidth;
    };
    const Case cases[] = {
        {"the C locale", {}, "%m/%d/%Y", "%I:%M %p", ",", 10, 8},
        {"C categories keep the defaults whatever the strings",
         {true, "%d.%m.%Y", "%T", "", true, "."},
         "%m/%d/%Y",
         "%I:%M %p",
         ",",
         10,
         8},
        {"day-month-year with dots, 24-hour through %T, dot between thousands",
         {false, "%d.%m.%Y", "%T", "", false, "."},
         "%d.%m.%Y",
         "%H:%M",
         ".",
         10,
         5},
        {"a two-digit year becomes four digits",
         {false, "%d/%m/%y", "%H:%M:%S", "", false, ","},
         "%d/%m/%Y",
         "%H:%M",
         ",",
         10,
         5},
        {"%D is month/day/year",
         {false, "%D", "%H:%M:%S", "", false, ","},
         "%m/%d/%Y",
         "%H:%M",
         ",",
         10,
         5},
        {"the century and a two-digit year",
         {false, "%C%y-%m-%d", "%H:%M:%S", "", false, "'"},
         "%Y-%m-%d",
         "%H:%M",
         "'",
         10,
         5},
        {"12-hour through %r, seconds before the half of the day",
         {false, "%m/%d/%Y", "%r", "%I:%M:%S %p", false, ","},
         "%m/%d/%Y",
         "%I:%M %p",
         ",",
         10,
         8},
        {"dots between hours, minutes and seconds; a blank between thousands",
         {false, "%d.%m.%Y", "%H.%M.%S", "", false, "\u00a0"},
         "%d.%m.%Y",
         "%H.%M",
         "\u00a0",
         10,
         5},
        {"units after the numbers",
         {false, "%Y年%m月%d日", "%H時%M分%S秒", "", false, ","},
         "%Y年%m月%d日",
         "%H時%M分",
         ",",
         17,
         10},
        {"a unit before the half of the day",
         {false, "%Y-%m-%d", "%Hh%Mm%Ss %p", "", false, ","},
         "%Y-%m-%d",
         "%Hh%Mm %p",
         ",",
         10,
         9},
        {"no time format: hours and minutes; no separator: the comma",
         {false, "%d-%m-%Y", "", "", false, ""},
         "%d-%m-%Y",
         "%H:%M",
         ",",
         10,
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocaleFormats formats = localeFormatsFrom(c.strings);
        // "%C%y" passes through "%C%Y" on its way to "%Y", so the century is not written twice.
        EXPECT_EQ(formats.dateFormat, c.date);
        EXPECT_EQ(formats.timeFormat, c.time);
        EXPECT_EQ(formats.thousands, c.thousands);
        EXPECT_EQ(formats.dateWidth, c.dateWidth);
        EXPECT_EQ(formats.timeWidth, c.timeWidth);
    }
}

} // namespace
} // namespace sorvane::cmd
