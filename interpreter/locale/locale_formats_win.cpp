/*
 * Builds the locale's formats from the user's Windows settings: localeText fetches each one,
 * strftimeFormat rewrites the date and time pictures, and localeFormatsFrom makes the final
 * object. An empty text counts as no answer, and the matching fields then stay as LocaleStrings
 * starts them.
 */
#include "interpreter/locale/locale_formats.h"
#include "platform/windows_text.h"

namespace sorvane::cmd {
namespace {

std::string localeText(LCTYPE type) {
    wchar_t buffer[128] = L"";
    // The result counts the closing null, so 0 is the only sign of failure, a text longer than the
    // buffer included.
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, buffer, 128) <= 0) {
        return {};
    }
    return platform::win::narrow(buffer);
}

// A Windows date or time picture ("M/d/yyyy", "h:mm:ss tt") as a strftime
// format. Numbers are always written with two digits, years with four.
std::string strftimeFormat(const std::string& picture) {
    std::string out;
    for (std::size_t i = 0; i < picture.size();) {
        char c = picture[i];
        // The length of a run of equal letters picks the form: "dddd, MMMM d" becomes "%A, %B %d",
        // and "M/d/yyyy" becomes "%m/%d/%Y".
        std::size_t run = 1;
        while (i + run < picture.size() && picture[i + run] == c) {
            ++run;
        }
        switch (c) {
        case 'd':
            out += run >= 4 ? "%A" : run == 3 ? "%a" : "%d";
            break;
        case 'M':
            out += run >= 4 ? "%B" : run == 3 ? "%b" : "%m";
            break;
        case 'y':
            out += "%Y";
            break;
        case 'h':
            out += "%I";
            break;
        case 'H':
            out += "%H";
            break;
        case 'm':
            out += "%M";
            break;
        case 's':
            out += "%S";
            break;
        case 't':
            out += "%p";
            break;
        case '\'': {
            // A quoted literal; two quotes stand for one.
            std::size_t end = picture.find('\'', i + 1);
            // An unclosed quote takes the rest of the picture; i then passes the end and the loop
            // stops.
            if (end == std::string::npos) {
                end = picture.size();
            }
            out += end == i + 1 ? "'" : picture.substr(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        default:
            for (std::size_t k = 0; k < run; ++k) {
                out += c == '%' ? "%%" : std::string(1, c);
            }
            break;
        }
        i += run;
    }
    return out;
}

} // namespace

LocaleFormats LocaleFormats::current() {
    LocaleStrings strings;
    std::string date = localeText(LOCALE_SSHORTDATE);
    std::string time = localeText(LOCALE_STIMEFORMAT);
    // The cTime flag covers both formats, so one picture without the other is not used.
    if (!date.empty() && !time.empty()) {
        strings.cTime = false;
        strings.dateFormat = strftimeFormat(date);
        strings.timeFormat = strftimeFormat(time);
        strings.timeFormatAmPm = strings.timeFormat;
    }
    std::string thousands = localeText(LOCALE_STHOUSAND);
    if (!thousands.empty()) {
        strings.cNumeric = false;
        strings.thousandsSeparator = thousands;
    }
    return localeFormatsFrom(strings);
}

} // namespace sorvane::cmd
