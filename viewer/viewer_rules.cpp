#include "viewer/viewer_rules.h"

#include "platform/text.h"

namespace sorvane {
namespace {

using platform::trimBlanks;

// The separator before a viewer's file name: the backslash, and on POSIX the
// slash as well. On Windows a slash begins a viewer's option ("write.exe /p").
bool isPathSeparator(char c) {
#ifdef _WIN32
    return c == '\\';
#else
    return c == '\\' || c == '/';
#endif
}

} // namespace

std::string fileNamePart(std::string_view viewer) {
    for (std::size_t i = viewer.size(); i > 0; --i) {
        if (isPathSeparator(viewer[i - 1])) {
            return std::string(viewer.substr(i));
        }
    }
    return std::string(viewer);
}

std::string viewCaptionFor(std::string_view viewer) {
    return "&View with " + fileNamePart(viewer);
}

int lastMatchingEntry(const std::vector<std::string>& entries, std::string_view typed) {
    const std::string wanted = trimBlanks(typed);
    int match = -1;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (trimBlanks(entries[i]) == wanted) {
            match = static_cast<int>(i);
        }
    }
    return match;
}

std::string applyTypedViewer(ViewerListState& list) {
    const std::string typed = list.currentText;
    int match = lastMatchingEntry(list.entries, typed);
    if (match < 0) {
        list.entries.push_back(typed);
        match = static_cast<int>(list.entries.size()) - 1;
    }
    list.selected = match;
    list.currentText = list.entries[static_cast<std::size_t>(match)];
    return viewCaptionFor(typed);
}

} // namespace sorvane
