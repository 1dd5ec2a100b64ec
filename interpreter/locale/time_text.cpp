/*
 * Turns moments into padded text through caches of minutes, days and times of day, so that local
 * time and strftime are needed only on a miss. Both public methods go through lookUp and return
 * views into a minute slot, so a view must be used or copied before a later call puts another
 * minute in that slot. The caches change without a lock, so one object must not be used by several
 * threads at once.
 */
#include "interpreter/locale/time_text.h"

namespace sorvane::cmd {
namespace {

constexpr std::size_t kMinuteSlots = 512;
constexpr std::size_t kDaySlots = 128;

// True when the time format writes nothing but the hour, the minute and the
// half of the day, so that its text is the same for every day.
bool onlyTimeOfDay(const std::string& format) {
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            continue;
        }
        // Flags between the percent sign and its letter are stepped over: "%-I:%M %p" passes,
        // while "%H:%M %Z" fails at Z. A format that ends inside a conversion fails too.
        ++i;
        while (i < format.size() &&
               (format[i] == 'E' || format[i] == 'O' || format[i] == '-' || format[i] == '_' ||
                format[i] == '0' || format[i] == '^' || format[i] == '#')) {
            ++i;
        }
        if (i >= format.size() ||
            std::string_view("HIklMpPRnt%").find(format[i]) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

} // namespace

// Only a reference to formats is kept, so the caller's object must outlive this one.
TimeText::TimeText(const LocaleFormats& formats)
    : formats_(formats), timesByMinute_(onlyTimeOfDay(formats.timeFormat)) {}

std::string_view TimeText::dateAndTime(std::time_t when) {
    return lookUp(when).text;
}

std::string_view TimeText::date(std::time_t when) {
    const Minute& slot = lookUp(when);
    return std::string_view(slot.text).substr(0, slot.dateEnd);
}

const TimeText::Minute& TimeText::lookUp(std::time_t when) {
    // Rounds down, where plain division rounds towards zero: -1 gives minute -1 and not 0, which
    // belongs to the first minute of 1970, and -60 gives -1 as well.
    long long minute = static_cast<long long>(when) / 60 - (when < 0 && when % 60 != 0);
    if (minutes_.empty()) {
        minutes_.resize(kMinuteSlots);
        days_.resize(kDaySlots);
        times_.resize(24 * 60);
    }
    // The unsigned cast keeps the index in range for negative minutes: -1 falls in slot 511.
    Minute& slot = minutes_[static_cast<unsigned long long>(minute) % kMinuteSlots];
    if (slot.minute == minute) {
        return slot;
    }
    // Set before the conversion, so a minute that cannot be converted is remembered with its
    // blanks too.
    slot.minute = minute;
    std::tm local{};
    if (!toLocalTime(when, local)) {
        // A moment the C library cannot place (Windows' own has no local time
        // before 1970): neither date nor time.
        slot.text.assign(formats_.dateWidth, ' ');
        slot.dateEnd = slot.text.size();
        slot.text += "  ";
        slot.text.append(formats_.timeWidth, ' ');
        return slot;
    }
    char buffer[128];
    // A year has at most 366 days, so a factor of 400 keeps dates apart: 31 December 2020 is 48365
    // and 1 January 2021 is 48400.
    long long dayKey = static_cast<long long>(local.tm_year) * 400 + local.tm_yday;
    Day& day = days_[static_cast<unsigned long long>(dayKey) % kDaySlots];
    if (day.day != dayKey) {
        day.day = dayKey;
        std::size_t length =
            std::strftime(buffer, sizeof buffer, formats_.dateFormat.c_str(), &local);
        day.text.assign(buffer, length);
        if (day.text.size() < formats_.dateWidth) {
            day.text.append(formats_.dateWidth - day.text.size(), ' ');
        }
    }
    int minuteOfDay = local.tm_hour * 60 + local.tm_min;
    if (minuteOfDay < 0 || minuteOfDay >= 24 * 60) {
        minuteOfDay = 0;
    }
    std::string scratch;
    // The scratch text starts empty, so it is formatted anew for each minute that misses;
    // otherwise 13:05 uses entry 785 on every day.
    std::string& time = timesByMinute_ ? times_[static_cast<std::size_t>(minuteOfDay)] : scratch;
    if (time.empty()) {
        std::size_t length =
            std::strftime(buffer, sizeof buffer, formats_.timeFormat.c_str(), &local);
        time.assign(buffer, length);
        if (length < formats_.timeWidth) {
            time.append(formats_.timeWidth - length, ' ');
        }
    }
    slot.text = day.text;
    slot.dateEnd = slot.text.size();
    slot.text += "  ";
    slot.text += time;
    return slot;
}

} // namespace sorvane::cmd
