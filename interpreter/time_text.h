// Dates and times of listing lines in the locale's formats.
#pragma once

#include "interpreter/locale_formats.h"

#include <climits>
#include <ctime>
#include <string>

namespace sorvane::cmd {

// Formats local times, remembering the last minute, since the entries of one
// folder mostly share a few minutes.
class TimeText {
public:
    explicit TimeText(const LocaleFormats& formats) : formats_(formats) {}

    // Date, two blanks, time: as wide as the locale's widest.
    const std::string& dateAndTime(std::time_t when) { return cached(when, true, dateTime_); }
    const std::string& date(std::time_t when) { return cached(when, false, date_); }

private:
    struct Cache {
        long long minute = LLONG_MIN;
        std::string text;
    };

    const std::string& cached(std::time_t when, bool withTime, Cache& cache);

    const LocaleFormats& formats_;
    Cache dateTime_;
    Cache date_;
};

} // namespace sorvane::cmd
