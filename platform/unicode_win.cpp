/*
 * Answers questions about characters and names through the Windows API: lower case, cell widths
 * and the order of names. UTF-8 text is first turned into UTF-16 for the wide functions, and the
 * conversions and the case mapping call the system twice, once to measure and once to fill. Case
 * mapping uses the invariant locale, so it does not vary with the user's settings, while names are
 * collated by the user's own language.
 */
#include "platform/unicode.h"
#include "platform/unicode_variant.h"

#include <windows.h>

namespace sorvane::platform {
namespace {

// UTF-8 to UTF-16; ill-formed bytes become U+FFFD.
std::wstring wide(std::string_view text) {
    // The API treats a source length of zero as an error, so empty text is answered here.
    if (text.empty()) {
        return std::wstring();
    }
    int length =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0) {
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(),
                            length);
    }
    return out;
}

// Gives an empty string when the system cannot map the text; both callers then keep what they were
// given.
std::wstring mapCase(const std::wstring& text, DWORD how) {
    int length = LCMapStringEx(LOCALE_NAME_INVARIANT, how, text.data(),
                               static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0) {
        LCMapStringEx(LOCALE_NAME_INVARIANT, how, text.data(), static_cast<int>(text.size()),
                      out.data(), length, nullptr, nullptr, 0);
    }
    return out;
}

// Bytes compare as unsigned values, so well-formed UTF-8 is ordered by code point.
int compareBytes(std::string_view a, std::string_view b) {
    int r = a.compare(b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

} // namespace

void appendLowerCaseRun(std::string& out, std::string_view run) {
    std::wstring lower = mapCase(wide(run), LCMAP_LOWERCASE);
    if (lower.empty()) {
        out.append(run);
        return;
    }
    int length = WideCharToMultiByte(CP_UTF8, 0, lower.data(), static_cast<int>(lower.size()),
                                     nullptr, 0, nullptr, nullptr);
    // The run goes after what out already holds, so the second call writes from the old end.
    std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(length > 0 ? length : 0));
    if (length > 0) {
        WideCharToMultiByte(CP_UTF8, 0, lower.data(), static_cast<int>(lower.size()),
                            out.data() + start, length, nullptr, nullptr);
    }
}

// The system's character types: full-width forms and the ideographs, kana
// and Hangul of East Asian scripts take two cells.
int cellsOf(char32_t c) {
    if (c < 0x1100 || c > 0x10FFFF) {
        return 1;
    }
    wchar_t units[2];
    int count = 1;
    if (c >= 0x10000) {
        // A character beyond U+FFFF becomes a surrogate pair: for U+1F600 the offset is 0xF600,
        // which gives 0xD83D here and 0xDE00 below.
        units[0] = static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
        units[1] = static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        count = 2;
    } else {
        units[0] = static_cast<wchar_t>(c);
    }
    WORD types[2] = {0, 0};
    if (!GetStringTypeW(CT_CTYPE3, units, count, types)) {
        return 1;
    }
    constexpr WORD kWide = C3_FULLWIDTH | C3_IDEOGRAPH | C3_HIRAGANA | C3_KATAKANA;
    // Half-width katakana carry the katakana flag too, so the half-width flag has to overrule it:
    // U+FF71 takes one cell.
    return (types[0] & kWide) != 0 && (types[0] & C3_HALFWIDTH) == 0 ? 2 : 1;
}

char32_t foldCharacter(char32_t c) {
    if (c < 0x80) {
        return (c >= U'A' && c <= U'Z') ? c + (U'a' - U'A') : c;
    }
    if (c >= kInvalidByte || c > 0xFFFF) {
        return c;
    }
    std::wstring one(1, static_cast<wchar_t>(c));
    std::wstring lower = mapCase(one, LCMAP_LOWERCASE);
    // A result that is not exactly one UTF-16 unit cannot be returned as one character, so c stays
    // as it was.
    return lower.size() == 1 ? static_cast<char32_t>(lower[0]) : c;
}

// The user's language orders names as Windows' own listings do:
// case ignored, punctuation as characters of their own.
int collateNames(std::string_view a, std::string_view b) {
    if (a == b) {
        return 0;
    }
    std::wstring wa = wide(a);
    std::wstring wb = wide(b);
    int r = CompareStringEx(LOCALE_NAME_USER_DEFAULT, NORM_IGNORECASE | SORT_STRINGSORT, wa.data(),
                            static_cast<int>(wa.size()), wb.data(), static_cast<int>(wb.size()),
                            nullptr, nullptr, 0);
    if (r == CSTR_LESS_THAN) {
        return -1;
    }
    if (r == CSTR_GREATER_THAN) {
        return 1;
    }
    // CompareStringEx returns 0 on failure, which is none of the three results; byte order then
    // decides.
    return r == CSTR_EQUAL ? 0 : compareBytes(a, b);
}

NamePrefix namePrefix(std::string_view, std::size_t) {
    // The system's order gives no weights: every comparison asks it.
    return NamePrefix();
}

std::size_t sameWeights(std::string_view, std::string_view) {
    return 0;
}

// Breaks collation ties by bytes, so only identical names give 0: "README" and "readme" collate as
// equal, then 'R' (0x52) sorts before 'r' (0x72).
int compareNames(std::string_view a, std::string_view b) {
    int r = collateNames(a, b);
    return r != 0 ? r : compareBytes(a, b);
}

} // namespace sorvane::platform
