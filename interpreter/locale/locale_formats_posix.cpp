/*
 * Reads the C library's current locale into LocaleStrings, one category at a time, and lets
 * localeFormatsFrom derive the formats; a C category leaves its strings empty.
 */
#include "interpreter/locale/locale_formats.h"

#include <clocale>
#include <cstring>
#include <langinfo.h>

namespace sorvane::cmd {
namespace {

bool isCLocale(const char* name) {
    // The prefix test makes "C.UTF-8" count as the C locale too.
    return !name || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0 ||
           std::strncmp(name, "C.", 2) == 0;
}

} // namespace

LocaleFormats LocaleFormats::current() {
    LocaleStrings strings;
    strings.cTime = isCLocale(std::setlocale(LC_TIME, nullptr));
    if (!strings.cTime) {
        // Copied at once, as later nl_langinfo calls may overwrite the returned text.
        strings.dateFormat = nl_langinfo(D_FMT);
        strings.timeFormat = nl_langinfo(T_FMT);
        strings.timeFormatAmPm = nl_langinfo(T_FMT_AMPM);
    }
    strings.cNumeric = isCLocale(std::setlocale(LC_NUMERIC, nullptr));
    if (!strings.cNumeric) {
        const lconv* numeric = std::localeconv();
        if (numeric && numeric->thousands_sep) {
            strings.thousandsSeparator = numeric->thousands_sep;
        }
    }
    return localeFormatsFrom(strings);
}

} // namespace sorvane::cmd
