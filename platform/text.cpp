#include "platform/text.h"

namespace sorvane::platform {

std::string trimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    if (from.empty()) {
        return text;
    }
    std::size_t at = text.find(from);
    if (at == std::string::npos) {
        return text;
    }
    // Built anew in one pass: replacing in place moves the rest of the text
    // at every match, quadratic in a listing of thousands of lines.
    std::string result;
    result.reserve(text.size());
    std::size_t next = 0;
    for (; at != std::string::npos; at = text.find(from, next)) {
        result.append(text, next, at - next);
        result.append(to);
        next = at + from.size();
    }
    result.append(text, next, std::string::npos);
    return result;
}

} // namespace sorvane::platform
