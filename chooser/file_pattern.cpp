#include "chooser/file_pattern.h"

#include <cstddef>

namespace sorvane::chooser {

namespace {

// Decodes UTF-8 into code points. A byte that does not start a valid sequence
// stands for itself (mapped beyond the Unicode range) so that file names that
// are not valid UTF-8 still match "?" one byte at a time and literally.
std::u32string decode(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            length = 1;
            code = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        }
        bool valid = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80)
                valid = false;
            else
                code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not valid.
        if (valid && ((length == 3 && code < 0x800) || (length == 4 && code < 0x10000) ||
                      (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF))
            valid = false;
        if (!valid) {
            out.push_back(0x110000 + lead);
            ++i;
        } else {
            out.push_back(code);
            i += static_cast<std::size_t>(length);
        }
    }
    return out;
}

// Simple case folding for the scripts file names commonly use: Latin, Greek
// and Cyrillic. Other characters compare as they are.
char32_t fold(char32_t c) {
    if (c >= U'A' && c <= U'Z')
        return c + 0x20;
    if (c < 0xC0)
        return c;
    if (c <= 0xDE && c != 0xD7)
        return c + 0x20; // Latin-1 capitals
    if (c >= 0x100 && c <= 0x137)
        return c | 1; // Latin Extended-A pairs, capital even
    if (c >= 0x139 && c <= 0x148)
        return (c & 1) ? c + 1 : c; // capital odd
    if (c >= 0x14A && c <= 0x177)
        return c | 1;
    if (c == 0x178)
        return 0xFF;
    if (c >= 0x179 && c <= 0x17E)
        return (c & 1) ? c + 1 : c;
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2)
        return c + 0x20; // Greek capitals
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50; // Cyrillic capitals with marks
    if (c >= 0x410 && c <= 0x42F)
        return c + 0x20; // Cyrillic capitals
    return c;
}

bool wildMatch(std::u32string_view pattern, std::u32string_view name) {
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starPattern = std::u32string_view::npos;
    std::size_t starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == U'*') {
            starPattern = p++;
            starName = n;
        } else if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (starPattern != std::u32string_view::npos) {
            // Let the last star take one more character and try again.
            p = starPattern + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == U'*')
        ++p;
    return p == pattern.size();
}

} // namespace

std::u32string foldCase(std::string_view text) {
    std::u32string out = decode(text);
    for (char32_t& c : out)
        c = fold(c);
    return out;
}

bool patternRefused(std::string_view pattern) {
    for (char ch : pattern) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '/' || c < 0x20 || c == 0x7F)
            return true;
    }
    // C1 control characters (U+0080..U+009F), encoded as C2 80..C2 9F.
    for (std::size_t i = 0; i + 1 < pattern.size(); ++i) {
        const auto c = static_cast<unsigned char>(pattern[i]);
        const auto next = static_cast<unsigned char>(pattern[i + 1]);
        if (c == 0xC2 && next >= 0x80 && next <= 0x9F)
            return true;
    }
    return false;
}

FilePattern::FilePattern(std::string_view pattern)
    : folded_(foldCase(pattern)), hidden_(!pattern.empty() && pattern.front() == '.') {}

bool FilePattern::matches(std::string_view name) const {
    if (folded_.empty() || name.empty())
        return false;
    if (name.front() == '.' && !hidden_)
        return false;
    const std::u32string n = foldCase(name);
    if (wildMatch(folded_, n))
        return true;
    if (n.find(U'.') != std::u32string::npos)
        return false;
    const std::u32string_view whole = folded_;
    if (whole.size() >= 2 && whole.substr(whole.size() - 2) == U".*")
        return wildMatch(whole.substr(0, whole.size() - 2), n);
    if (whole.size() >= 2 && whole.back() == U'.')
        return wildMatch(whole.substr(0, whole.size() - 1), n);
    return false;
}

bool matchesPattern(std::string_view pattern, std::string_view name) {
    return FilePattern(pattern).matches(name);
}

bool nameLess(std::string_view a, std::string_view b) {
    const std::u32string fa = foldCase(a);
    const std::u32string fb = foldCase(b);
    if (fa != fb)
        return fa < fb;
    return a < b;
}

} // namespace sorvane::chooser
