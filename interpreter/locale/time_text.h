// Dates and times of listing lines in the locale's formats.
#pragma once

#include "interpreter/locale/locale_formats.h"

#include <climits>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::cmd {

// The local time of a moment in the time zone in force; false (and local
// left as it was) when the system cannot tell it.
bool toLocalTime(std::time_t when, std::tm& local);

// Formats local times. The entries of a tree mostly share a few days and
// minutes: each distinct minute is turned into local time once, and each
// distinct day and time of day is formatted once.
class TimeText {
public:
    explicit TimeText(const LocaleFormats& formats);

    // Date, two blanks, time: as wide as the locale's widest.
    std::string_view dateAndTime(std::time_t when);
    // The date alone, as wide as the locale's widest.
    std::string_view date(std::time_t when);

private:
    struct Minute {
        long long minute = LLONG_MIN;
        std::string text;        // date, two blanks, time
        std::size_t dateEnd = 0; // where the date (with its padding) ends
    };
    struct Day {
        long long day = LLONG_MIN; // year * 400 + day of the year
        std::string text;
    };

    const Minute& lookUp(std::time_t when);

    const LocaleFormats& formats_;
    // Direct-mapped caches: a slot holds the last minute or day that fell in it.
    std::vector<Minute> minutes_;
    std::vector<Day> days_;
    // By hour * 60 + minute; made when first needed, each text when first
    // needed.
    std::vector<std::string> times_;
    // False for a time format that also tells something of the day (a time
    // zone, say): its text is then formatted for each minute.
    bool timesByMinute_ = true;
};

} // namespace sorvane::cmd
