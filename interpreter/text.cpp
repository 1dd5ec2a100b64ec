/*
 * Shows, folds, orders and matches UTF-8 names, and groups digits. Two decoders serve different
 * needs: decode always returns a value, marking a bad byte, so that folding can go on through any
 * input, while wellFormedLength refuses, so that appendPrintable can write "?". Lowering,
 * comparing and matching all fold through the same ASCII rule and systemLower, so they agree on
 * which names differ only by case. Each decoding step moves at least one byte forward, which is
 * what ends the loops.
 */
#include "interpreter/text.h"

#include "interpreter/case_mapping.h"

#include <vector>

namespace sorvane::cmd {

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

namespace {

// Decodes one UTF-8 character at text[i]; returns its code point and moves i
// past it. An invalid byte comes back as itself with the high bit marking it
// (0x80000000 | byte), so it only ever equals itself. Overlong forms count as
// invalid: "\xC0\xAF" must never turn into "/".
char32_t decode(std::string_view text, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char first = byte(i);
    if (first < 0x80) {
        ++i;
        return first;
    }
    int length = 0;
    char32_t value = 0;
    // The lead byte's high bits give the length, and its remaining bits begin the value.
    if ((first & 0xE0) == 0xC0) {
        length = 2;
        value = first & 0x1F;
    } else if ((first & 0xF0) == 0xE0) {
        length = 3;
        value = first & 0x0F;
    } else if ((first & 0xF8) == 0xF0) {
        length = 4;
        value = first & 0x07;
    } else {
        ++i;
        return 0x80000000u | first;
    }
    // Checked before the loop, which would otherwise read past the end of the view. Only the first
    // byte is used up, so a cut "E2 82" comes back as two marked bytes.
    if (i + length > text.size()) {
        ++i;
        return 0x80000000u | first;
    }
    for (int k = 1; k < length; ++k) {
        unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80) {
            ++i;
            return 0x80000000u | first;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        value = (value << 6) | (next & 0x3F);
    }
    // Indexed by length, so the first two entries are never used. C0 AF gives 0x2F, below the 0x80
    // that two bytes must reach, and is refused as overlong.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++i;
        return 0x80000000u | first;
    }
    i += length;
    return value;
}

// Reverses decode. The marked values must be tested first, since by size they would fall into the
// four-byte branch; written back as their low byte, they leave invalid input unchanged.
void encode(char32_t c, std::string& out) {
    if (c & 0x80000000u) {
        out += static_cast<char>(c & 0xFF);
    } else if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+20AC gives E2, then 82, then AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

char32_t lower(char32_t c) {
    if (c < 0x80) {
        return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
    }
    // A marked byte is no code point and must not reach the system's mapping.
    if (c & 0x80000000u) {
        return c;
    }
    if (c > 0x10FFFF) {
        return c;
    }
    return systemLower(c);
}

// The next character of text folded to lower case.
char32_t nextFolded(std::string_view text, std::size_t& i) {
    // Skips decoding for ASCII, the common case. The result must stay the same as lower would
    // give, or equal names could compare as different.
    unsigned char first = static_cast<unsigned char>(text[i]);
    if (first < 0x80) {
        ++i;
        return (first >= 'A' && first <= 'Z') ? first + ('a' - 'A') : first;
    }
    return lower(decode(text, i));
}

// Holds one element for each character, so that "?" in a pattern stands for a character and not
// for a byte. An invalid byte counts as one character.
std::vector<char32_t> foldedCharacters(std::string_view text) {
    std::vector<char32_t> result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        result.push_back(nextFolded(text, i));
    }
    return result;
}

// Length of the well-formed UTF-8 character at text[i] (no overlong forms, no
// surrogates, nothing beyond U+10FFFF), or 0 when the byte there starts none.
std::size_t wellFormedLength(std::string_view text, std::size_t i, char32_t& value) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char first = byte(i);
    std::size_t length = 0;
    char32_t minimum = 0;
    // C0 and C1 could only begin overlong forms, so they are refused before their next byte is
    // read.
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
        value = first & 0x1F;
        minimum = 0x80;
    } else if ((first & 0xF0) == 0xE0) {
        length = 3;
        value = first & 0x0F;
        minimum = 0x800;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        value = first & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (i + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        value = (value << 6) | (next & 0x3F);
    }
    // The lead byte alone does not settle this: F4 90 80 80 gives 0x110000, just past the last
    // code point.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    return length;
}

bool isPlainByte(unsigned char c) {
    return c >= 0x20 && c < 0x7F;
}

} // namespace

void appendPrintable(std::string& out, std::string_view text) {
    std::size_t i = 0;
    // Most names are printable ASCII: copy the leading run in one go.
    while (i < text.size() && isPlainByte(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    out.append(text.data(), i);
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (isPlainByte(c)) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        char32_t value = 0;
        // A byte below 0x80 that gets here is a control character or DEL; length 0 sends it to the
        // "?" branch.
        std::size_t length = c >= 0x80 ? wellFormedLength(text, i, value) : 0;
        if (length == 0 || (value >= 0x80 && value < 0xA0)) {
            out += '?';
            // A C1 control is skipped whole, a malformed byte alone, so that a good character
            // right after it is still shown.
            i += length == 0 ? 1 : length;
            continue;
        }
        out.append(text.data() + i, length);
        i += length;
    }
}

std::string printableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendPrintable(out, text);
    return out;
}

std::string toLowerText(std::string_view text) {
    std::string out;
    // Only a first guess: a lowered character may take a different number of bytes.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        unsigned char first = static_cast<unsigned char>(text[i]);
        if (first < 0x80) {
            out += static_cast<char>((first >= 'A' && first <= 'Z') ? first + ('a' - 'A') : first);
            ++i;
            continue;
        }
        encode(lower(decode(text, i)), out);
    }
    return out;
}

int compareNames(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        char32_t ca = nextFolded(a, i);
        char32_t cb = nextFolded(b, j);
        // The order is by folded code point, not by language. Marked bytes are larger than any
        // code point, so they sort after all valid characters.
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    // One name is the beginning of the other, and the shorter comes first.
    if (i < a.size()) {
        return 1;
    }
    if (j < b.size()) {
        return -1;
    }
    // Reached when the folded names are equal. "A" comes before "a" since 0x41 is below 0x61, and
    // 0 is left for names with identical bytes.
    int bytes = a.compare(b);
    return bytes < 0 ? -1 : (bytes > 0 ? 1 : 0);
}

bool hasWildcard(std::string_view text) {
    return text.find_first_of("*?") != std::string_view::npos;
}

bool matchWildcard(std::string_view pattern, std::string_view name) {
    if (pattern == "*" || pattern == "*.*") {
        return true;
    }
    // "X*." asks for names without an extension: the part before the final dot
    // must match and the name must hold no dot.
    if (pattern.size() >= 2 && pattern.back() == '.' && hasWildcard(pattern)) {
        if (name.find('.') != std::string_view::npos) {
            return false;
        }
        // "read*." becomes "read*", which then matches "readme" but has already refused
        // "readme.txt".
        pattern.remove_suffix(1);
    }
    // A pattern ending in ".*" also matches a name without a dot whose whole
    // text matches the part before it ("readme" against "read*.*").
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
        name.find('.') == std::string_view::npos) {
        pattern.remove_suffix(2);
    }

    // Folding both sides once up front lets the loop compare plain numbers.
    std::vector<char32_t> p = foldedCharacters(pattern);
    std::vector<char32_t> n = foldedCharacters(name);
    // Iterative matching with one backtracking point (the last star): linear
    // in practice and never exponential, whatever the pattern.
    std::size_t pi = 0;
    std::size_t ni = 0;
    std::size_t starP = std::string_view::npos;
    std::size_t starN = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == U'?' || p[pi] == n[ni])) {
            ++pi;
            ++ni;
        } else if (pi < p.size() && p[pi] == U'*') {
            // The star first stands for nothing; its place and the current place in the name are
            // kept for a later retry.
            starP = pi++;
            starN = ni;
        } else if (starP != std::string_view::npos) {
            // Lets the last star take one more character and tries again after it. For "a*b"
            // against "axbb" the star takes "x", the pattern ends one "b" too early, and the star
            // widens to "xb", which matches.
            pi = starP + 1;
            ni = ++starN;
        } else {
            return false;
        }
    }
    // The name is used up; stars left over can stand for nothing, but any other character left in
    // the pattern means no match.
    while (pi < p.size() && p[pi] == U'*') {
        ++pi;
    }
    return pi == p.size();
}

std::string groupThousands(std::uint64_t value, std::string_view separator) {
    std::string digits = std::to_string(value);
    std::string out;
    // May reserve one separator too many: six digits count two but use one.
    out.reserve(digits.size() + digits.size() / 3 * separator.size());
    // The first group takes what does not fill a group of three: 1234567 has 7 digits, so "1"
    // leads and "234" and "567" follow.
    std::size_t lead = digits.size() % 3;
    if (lead == 0) {
        lead = 3;
    }
    out.append(digits, 0, lead);
    for (std::size_t i = lead; i < digits.size(); i += 3) {
        out += separator;
        out.append(digits, i, 3);
    }
    return out;
}

} // namespace sorvane::cmd
