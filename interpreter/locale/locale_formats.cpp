#include "interpreter/locale/locale_formats.h"

#include "platform/text.h"

#include <algorithm>
#include <ctime>
#include <string_view>

namespace sorvane::cmd {
namespace {

using platform::replaceAll;

// The time format without its seconds: "%S" goes with the separator before
// it (":%S", ".%S"), or else with the unit after it ("%S秒").
std::string withoutSeconds(std::string format) {
    std::size_t at;
    while ((at = format.find("%S")) != std::string::npos) {
        if (at > 0 && (format[at - 1] == ':' || format[at - 1] == '.')) {
            format.erase(at - 1, 3);
            continue;
        }
        std::size_t end = format.find('%', at + 2);
        if (end == std::string::npos) {
            end = format.size();
        }
        // The unit ends at a blank, which stays before what follows.
        std::size_t blank = format.find(' ', at + 2);
        if (blank < end) {
            end = blank;
        }
        format.erase(at, end - at);
    }
    return format;
}

std::size_t widestOf(const std::string& format) {
    // Samples with wide day and month numbers and both halves of the day.
    std::size_t widest = 0;
    for (int sample = 0; sample < 4; ++sample) {
        std::tm when{};
        when.tm_year = 100 + sample;
        when.tm_mon = sample % 2 ? 11 : 8;
        when.tm_mday = sample % 2 ? 28 : 9;
        when.tm_hour = sample < 2 ? 22 : 9;
        when.tm_min = 58;
        when.tm_wday = sample;
        char buffer[128];
        widest = std::max(widest, std::strftime(buffer, sizeof buffer, format.c_str(), &when));
    }
    return widest;
}

} // namespace

LocaleFormats localeFormatsFrom(const LocaleStrings& strings) {
    LocaleFormats formats;
    if (!strings.cTime) {
        std::string date = strings.dateFormat;
        date = replaceAll(date, "%D", "%m/%d/%y");
        date = replaceAll(date, "%y", "%Y");
        date = replaceAll(date, "%C%Y", "%Y");
        std::string time = strings.timeFormat;
        time = replaceAll(time, "%r", strings.timeFormatAmPm);
        time = replaceAll(time, "%T", "%H:%M:%S");
        time = withoutSeconds(time);
        if (!date.empty()) {
            formats.dateFormat = date;
        }
        formats.timeFormat = time.empty() ? "%H:%M" : time;
    }
    if (!strings.cNumeric && !strings.thousandsSeparator.empty()) {
        formats.thousands = strings.thousandsSeparator;
    }
    formats.dateWidth = widestOf(formats.dateFormat);
    formats.timeWidth = widestOf(formats.timeFormat);
    return formats;
}

} // namespace sorvane::cmd
