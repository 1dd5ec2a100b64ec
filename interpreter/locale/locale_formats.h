// How the user's locale writes dates, times and numbers in a listing.
#pragma once

#include <cstddef>
#include <string>

namespace sorvane::cmd {

// Dates, times and numbers as the current locale writes them: under the C
// locale MM/DD/YYYY and hh:mm AM/PM with "," between thousands, under another
// locale its own numeric date (with a four-digit year), its own time without
// seconds and its own thousands separator.
struct LocaleFormats {
    std::string dateFormat = "%m/%d/%Y"; // strftime
    std::string timeFormat = "%I:%M %p";
    std::string thousands = ",";
    std::size_t dateWidth = 10;
    std::size_t timeWidth = 8;

    // From the locale now in force (call setlocale first).
    static LocaleFormats current();
};

// What the C library tells of a locale: its numeric date format (D_FMT), its
// time formats (T_FMT, T_FMT_AMPM) and its thousands separator. A C or POSIX
// category keeps the defaults above.
struct LocaleStrings {
    bool cTime = true;
    std::string dateFormat;
    std::string timeFormat;
    std::string timeFormatAmPm;
    bool cNumeric = true;
    std::string thousandsSeparator;
};

// The formats a listing uses for these locale strings: the year with four
// digits, the time without seconds. The widths are the widest the formats
// write under the current time locale.
LocaleFormats localeFormatsFrom(const LocaleStrings& strings);

} // namespace sorvane::cmd
