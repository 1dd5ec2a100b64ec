#include "interpreter/locale/time_text.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace sorvane::cmd {
namespace {

// Sets TZ for the test and restores it afterwards.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            old_ = old;
        }
        setZone(zone);
    }
    ~TimeZone() { setZone(old_ ? old_->c_str() : nullptr); }

private:
    // nullptr removes the variable.
    static void setZone(const char* zone) {
#ifdef _WIN32
        _putenv_s("TZ", zone ? zone : "");
#else
        if (zone) {
            ::setenv("TZ", zone, 1);
        } else {
            ::unsetenv("TZ");
        }
#endif
        ::tzset();
    }

public:
private:
    std::optional<std::string> old_;
};

std::string padded(const std::string& text, std::size_t width) {
    return text.size() < width ? text + std::string(width - text.size(), ' ') : text;
}

// What the listing must show for a moment: the local date and time as the
// formats write them, each padded to its width.
std::string expected(const LocaleFormats& formats, std::time_t when, bool withTime) {
    std::tm local{};
    ::localtime_r(&when, &local);
    char buffer[128];
    std::string date(buffer,
                     std::strftime(buffer, sizeof buffer, formats.dateFormat.c_str(), &local));
    std::string text = padded(date, formats.dateWidth);
    if (withTime) {
        std::string time(buffer,
                         std::strftime(buffer, sizeof buffer, formats.timeFormat.c_str(), &local));
        text += "  " + padded(time, formats.timeWidth);
    }
    return text;
}

// The texts remembered by day and by minute are those of each moment, also
// across changes to and from summer time (one of half an hour among them),
// in any order of moments and with formats that do or do not depend on the
// day alone.
TEST(TimeText, RememberedTextsAreThoseOfEachMoment) {
    const char* const zones[] = {"UTC0", "CET-1CEST,M3.5.0,M10.5.0/3",
                                 "LHST-10:30LHDT-11,M10.1.0,M4.1.0", "EST5EDT,M3.2.0,M11.1.0"};
    LocaleFormats twelveHour;
    LocaleFormats dayMonth;
    dayMonth.dateFormat = "%d.%m.%Y";
    dayMonth.timeFormat = "%H:%M";
    dayMonth.timeWidth = 5;
    LocaleFormats withZone;
    withZone.timeFormat = "%H:%M %Z";
    withZone.timeWidth = 11;
    for (const char* zone : zones) {
        SCOPED_TRACE(zone);
        TimeZone scope(zone);
        for (const LocaleFormats* formats : {&twelveHour, &dayMonth, &withZone}) {
            SCOPED_TRACE(formats->timeFormat);
            TimeText times(*formats);
            // Three days around the changes of 2021 in each hemisphere, in
            // steps of 7 minutes and 13 seconds, visited out of order; then
            // moments far apart, before 1970 among them.
            const std::time_t starts[] = {1616806800, 1635552000, 1617415200, 1633197600,
                                          1636243200};
            for (std::time_t start : starts) {
                const long steps = 3 * 24 * 3600 / 433;
                for (long i = 0; i < steps; ++i) {
                    long k = (i * 7919) % steps;
                    std::time_t when = start - 86400 + k * 433;
                    ASSERT_EQ(std::string(times.dateAndTime(when)), expected(*formats, when, true))
                        << when;
                    ASSERT_EQ(std::string(times.date(when)), expected(*formats, when, false))
                        << when;
                }
            }
            for (std::time_t when :
                 {std::time_t(-1), std::time_t(-86401), std::time_t(0), std::time_t(951782400),
                  std::time_t(4102444800), std::time_t(-2208988800)}) {
                EXPECT_EQ(std::string(times.dateAndTime(when)), expected(*formats, when, true))
                    << when;
            }
        }
    }
}

} // namespace
} // namespace sorvane::cmd
