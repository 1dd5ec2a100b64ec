/*
 * Builds the text of one dir command from the options: the quoted directory, then the sort,
 * attribute and format switches, each made by its own function and joined in buildDirLine. The
 * sort boxes hold text, so buildSortSwitch sends each through numericValue and roundHalfEven to
 * get a slot number. expandHomeFolder stands apart: buildDirLine doesn't call it, so a "~" has to
 * be expanded beforehand. Nothing here keeps state, and lookups of homes and folders come in as
 * callbacks.
 */
#include "engine/dir_command.h"

#include <cmath>
#include <limits>

namespace sorvane {
namespace {

constexpr std::string_view kCommandHead = "dir \"";
constexpr std::string_view kClosingQuote = "\"";
// The head "/O:" fills indexes 0 to 2 and the five blanks are the slots for priorities 1 to 5, at
// indexes 3 to 7.
constexpr std::string_view kSortTemplate = "/O:     ";
constexpr std::string_view kBareSortHead = "/O:";
constexpr std::string_view kAttributeHead = "/A:";
constexpr std::string_view kSeparator = " ";

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

double numericValue(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    double value = 0;
    // Set by a digit on either side of the point, so ".5" gives 0.5 while "-" or "." alone gives
    // 0. Exponents aren't read: "1e3" gives 1.
    bool any = false;
    while (i < text.size() && isDigit(text[i])) {
        value = value * 10 + (text[i] - '0');
        any = true;
        ++i;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        double scale = 0.1;
        while (i < text.size() && isDigit(text[i])) {
            value += (text[i] - '0') * scale;
            scale /= 10;
            any = true;
            ++i;
        }
    }
    if (!any) {
        return 0;
    }
    return negative ? -value : value;
}

int roundHalfEven(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    // The limits are tested before the cast because converting a double outside the range of int
    // is undefined behaviour.
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    if (value <= lowest) {
        return std::numeric_limits<int>::min();
    }
    if (value >= highest) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(std::nearbyint(value)); // default rounding mode: ties to even
}

std::string buildSortSwitch(const ListingOptions& options, SortPriorityCount sortPriorityCount) {
    std::string s;
    if (sortPriorityCount >= 1) {
        s = kSortTemplate;
        for (const auto& key : kSortKeys) {
            const std::string& box = options.sortBox(key.key);
            if (box.empty()) {
                continue;
            }
            int v = roundHalfEven(numericValue(box));
            // Only a hand-edited settings file can give a priority outside
            // 1..5; such a box has no slot in the template and is ignored.
            if (v < 1 || v > 5) {
                continue;
            }
            // Priority 1 goes to index 3. When two boxes hold the same number, the key later in
            // kSortKeys overwrites the earlier one.
            s[static_cast<size_t>(v) + 2] = key.letter;
        }
        if (isOn(options.checkReverseSort)) {
            s = s.substr(0, 3) + '-' + s.substr(3);
        }
    }
    // Without a counter the boxes and the reverse switch are ignored. The head is still needed
    // here, because substr(3) on an empty string would throw when the 'G' is inserted.
    if (sortPriorityCount < 1 && isOn(options.checkGroupDirectoriesFirst)) {
        s = kBareSortHead;
    }
    // Inserted after the '-', at the same place, so the 'G' ends up in front of it: "/O:-S"
    // becomes "/O:G-S".
    if (isOn(options.checkGroupDirectoriesFirst)) {
        s = s.substr(0, 3) + 'G' + s.substr(3);
    }
    return s;
}

std::string buildAttributeSwitch(const ListingOptions& options) {
    std::string a(kAttributeHead);
    const std::pair<CheckState, char> filters[] = {
        {options.checkArchiveReadyFiles, 'A'}, {options.checkDirectories, 'D'},
        {options.checkReadOnlyFiles, 'R'},     {options.checkSystemFiles, 'S'},
        {options.checkHiddenFiles, 'H'},
    };
    for (const auto& [state, letter] : filters) {
        if (isOn(state)) {
            a += letter;
        }
    }
    return a == kAttributeHead ? std::string() : a;
}

std::string buildFormatSwitches(const ListingOptions& options) {
    std::string f;
    const std::pair<CheckState, const char*> formats[] = {
        {options.checkIncludeSubfolders, "/S "}, {options.checkVerbose, "/V "},
        {options.checkUseWideFormat, "/W "},     {options.checkBareFormat, "/B "},
        {options.checkLowercase, "/L "},
    };
    for (const auto& [state, text] : formats) {
        if (isOn(state)) {
            f += text;
        }
    }
    return f;
}

std::string expandHomeFolder(const std::string& directory, const HomeFolderOf& homeFolderOf,
                             const DirectoryExists& directoryExists) {
    if (directory.empty() || directory.front() != '~') {
        return directory;
    }
    std::size_t end = directory.find('/');
    // For "~ann/notes" end is 4, so three characters give "ann". Without a slash npos takes
    // everything after the "~", and a lone "~" gives an empty user.
    std::string user = directory.substr(1, end == std::string::npos ? end : end - 1);
    // A folder of that very name (a "~backup" of one's own) is what was meant.
    if (!user.empty() && directoryExists(directory.substr(0, end))) {
        return directory;
    }
    std::optional<std::string> home = homeFolderOf(user);
    if (!home) {
        return directory;
    }
    std::string rest = end == std::string::npos ? std::string() : directory.substr(end);
    // A home of "/" and a rest of "/x" make "/x", not "//x".
    while (!rest.empty() && !home->empty() && home->back() == '/') {
        home->pop_back();
    }
    if (home->empty() && rest.empty()) {
        return "/";
    }
    return *home + rest;
}

std::string buildDirLine(const ListingOptions& options, SortPriorityCount sortPriorityCount) {
    std::string line;
    line += kCommandHead;
    line += options.textDirectory;
    // The separators are added even around empty parts, so with no switches on the line ends in
    // three blanks.
    line += kClosingQuote;
    line += kSeparator;
    line += buildSortSwitch(options, sortPriorityCount);
    line += kSeparator;
    line += buildAttributeSwitch(options);
    line += kSeparator;
    line += buildFormatSwitches(options);
    return line;
}

} // namespace sorvane
