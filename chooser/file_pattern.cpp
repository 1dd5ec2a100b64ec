/*
 * Decides which patterns are taken, which names they match and how names sort. FilePattern settles
 * empty texts and hidden names itself and leaves the rest to the platform's wildcard match. The
 * functions share no state, and patternRefused is a separate check that matching doesn't repeat.
 */
#include "chooser/file_pattern.h"

#include <cstddef>

namespace sorvane::chooser {

bool patternRefused(std::string_view pattern) {
    for (char ch : pattern) {
        // Where char is signed, bytes from 0x80 up are negative and would pass as below 0x20, so
        // "ü" would be refused without this cast.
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
    : pattern_(pattern), empty_(pattern.empty()),
      hidden_(!pattern.empty() && pattern.front() == '.') {}

bool FilePattern::matches(std::string_view name) const {
    if (empty_ || name.empty())
        return false;
    if (name.front() == '.' && !hidden_)
        return false;
    return pattern_.matches(name);
}

bool matchesPattern(std::string_view pattern, std::string_view name) {
    return FilePattern(pattern).matches(name);
}

bool nameLess(std::string_view a, std::string_view b) {
    const std::u32string fa = platform::foldCase(a);
    const std::u32string fb = platform::foldCase(b);
    if (fa != fb)
        return fa < fb;
    return a < b;
}

} // namespace sorvane::chooser
