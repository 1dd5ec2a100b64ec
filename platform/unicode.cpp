/*
 * Decodes UTF-8 strictly, lowers and folds case, and matches file names against wildcards.
 * wellFormedLength is the one judge of validity: decodeCharacter turns its refusals into values
 * beyond Unicode, and toLowerCase uses them to split text into runs for appendLowerCaseRun. A
 * WildcardPattern folds its pattern once, while wildMatch decodes and folds the name during the
 * match, so both sides compare as folded characters.
 */
#include "platform/unicode.h"

#include "platform/unicode_variant.h"

namespace sorvane::platform {
namespace {

bool isAscii(std::string_view text) {
    for (char c : text) {
        // Plain char may be signed; without the cast bytes from 0x80 up could be negative and pass
        // as ASCII.
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Matches the folded pattern against the name, decoding and folding the name
// as it goes. One backtracking point (the last star) keeps it linear in
// practice.
bool wildMatch(std::u32string_view pattern, std::string_view name) {
    std::size_t p = 0;
    std::size_t n = 0;
    // npos means no star has been met, so a mismatch is final.
    std::size_t starPattern = std::u32string_view::npos;
    std::size_t starName = 0;
    while (n < name.size()) {
        // The end of this character is kept apart from n, because a star uses up pattern but no
        // name.
        std::size_t next = n;
        char32_t c = foldCharacter(decodeCharacter(name, next));
        // The star is tested before equality, or a "*" in the name would use it up as a literal.
        if (p < pattern.size() && pattern[p] == U'*') {
            starPattern = p++;
            starName = n;
        } else if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == c)) {
            ++p;
            n = next;
        } else if (starPattern != std::u32string_view::npos) {
            // Let the last star take one more character and try again.
            p = starPattern + 1;
            // Moves by a whole character, never into the middle of one. For "*ab" against "aab",
            // the "b" fails at index 1, starName goes from 0 to 1, and "ab" then matches the rest.
            decodeCharacter(name, starName);
            n = starName;
        } else {
            return false;
        }
    }
    // Stars left over match the empty end of the name.
    while (p < pattern.size() && pattern[p] == U'*') {
        ++p;
    }
    return p == pattern.size();
}

} // namespace

// The caller must pass i below text.size(), as the first byte is read unchecked. On a result of 0,
// value is left untouched.
std::size_t wellFormedLength(std::string_view text, std::size_t i, char32_t& value) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char first = byte(i);
    if (first < 0x80) {
        value = first;
        return 1;
    }
    std::size_t length = 0;
    char32_t minimum = 0;
    char32_t code = 0;
    // 0xC0 and 0xC1 are left out, since they could only begin overlong forms of ASCII.
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
        code = first & 0x1F;
        minimum = 0x80;
    } else if ((first & 0xF0) == 0xE0) {
        length = 3;
        code = first & 0x0F;
        minimum = 0x800;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        code = first & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    // Must come before the loop, which reads the following bytes without a bounds check.
    if (i + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        // Each following byte adds six bits: E2 82 AC gives 0x2, 0x82, then 0x20AC.
        code = (code << 6) | (next & 0x3F);
    }
    // The lead byte alone does not rule these out: E0 80 80 gives 0, below 0x800, and F4 90 80 80
    // gives 0x110000.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return 0;
    }
    value = code;
    return length;
}

char32_t decodeCharacter(std::string_view text, std::size_t& i) {
    char32_t value = 0;
    std::size_t length = wellFormedLength(text, i, value);
    if (length == 0) {
        // Moving by one byte even here keeps the callers' loops advancing.
        return kInvalidByte + static_cast<unsigned char>(text[i++]);
    }
    i += length;
    return value;
}

std::string toLowerCase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    if (isAscii(text)) {
        for (char c : text) {
            out += asciiLower(c);
        }
        return out;
    }
    // Well-formed runs go through ICU; an invalid byte is copied as it is and
    // never joins its neighbours into a character.
    std::size_t runStart = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t value = 0;
        std::size_t length = wellFormedLength(text, i, value);
        if (length == 0) {
            appendLowerCaseRun(out, text.substr(runStart, i - runStart));
            out += text[i];
            runStart = ++i;
        } else {
            i += length;
        }
    }
    appendLowerCaseRun(out, text.substr(runStart));
    return out;
}

std::u32string foldCase(std::string_view text) {
    std::u32string out;
    // Enough for any input, as each character uses at least one byte.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        out.push_back(foldCharacter(decodeCharacter(text, i)));
    }
    return out;
}

std::string collationLocaleFor(const char* lcCollate) {
    if (!lcCollate) {
        return std::string();
    }
    std::string name = lcCollate;
    std::size_t cut = name.find_first_of(".@");
    if (cut != std::string::npos) {
        name.erase(cut);
    }
    // Tested after the cut, so that "C.UTF-8" counts as "C".
    if (name.empty() || name == "C" || name == "POSIX") {
        return std::string();
    }
    return name;
}

bool hasWildcard(std::string_view text) {
    return text.find_first_of("*?") != std::string_view::npos;
}

WildcardPattern::WildcardPattern(std::string_view pattern)
    : folded_(foldCase(pattern)), everything_(pattern == "*" || pattern == "*.*") {}

bool WildcardPattern::matches(std::string_view name) const {
    if (everything_ || wildMatch(folded_, name)) {
        return true;
    }
    // The dot rules below are only for names without a dot; "make.file" must not match "*.".
    if (name.find('.') != std::string_view::npos) {
        return false;
    }
    std::u32string_view whole = folded_;
    // "read*.*" is tried again as "read*", which takes "readme".
    if (whole.size() >= 2 && whole.substr(whole.size() - 2) == U".*") {
        return wildMatch(whole.substr(0, whole.size() - 2), name);
    }
    if (!whole.empty() && whole.back() == U'.') {
        return wildMatch(whole.substr(0, whole.size() - 1), name);
    }
    return false;
}

bool matchWildcard(std::string_view pattern, std::string_view name) {
    return WildcardPattern(pattern).matches(name);
}

} // namespace sorvane::platform
