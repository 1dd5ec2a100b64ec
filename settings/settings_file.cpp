#include "settings/settings_file.h"

#include "engine/dir_command.h"

#include <algorithm>
#include <optional>

namespace sorvane {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

struct SortLine {
    const char* box;
    std::string ListingOptions::*field;
};

// The file's order, which is not the builder's: Date and Time before Size.
constexpr SortLine kSortLines[] = {
    {"textName", &ListingOptions::textName},
    {"textExtension", &ListingOptions::textExtension},
    {"textDateAndTime", &ListingOptions::textDateAndTime},
    {"textSize", &ListingOptions::textSize},
    {"textDateLastAccessed", &ListingOptions::textDateLastAccessed},
};

struct CheckLine {
    const char* box;
    CheckState ListingOptions::*field;
};

constexpr CheckLine kCheckLines[] = {
    {"checkGroupDirectoriesFirst", &ListingOptions::checkGroupDirectoriesFirst},
    {"checkArchiveReadyFiles", &ListingOptions::checkArchiveReadyFiles},
    {"checkDirectories", &ListingOptions::checkDirectories},
    {"checkReadOnlyFiles", &ListingOptions::checkReadOnlyFiles},
    {"checkSystemFiles", &ListingOptions::checkSystemFiles},
    {"checkHiddenFiles", &ListingOptions::checkHiddenFiles},
    {"checkIncludeSubfolders", &ListingOptions::checkIncludeSubfolders},
    {"checkVerbose", &ListingOptions::checkVerbose},
    {"checkUseWideFormat", &ListingOptions::checkUseWideFormat},
    {"checkBareFormat", &ListingOptions::checkBareFormat},
    {"checkLowercase", &ListingOptions::checkLowercase},
    {"checkReverseSort", &ListingOptions::checkReverseSort},
};

std::string_view trimBlanks(std::string_view text) {
    auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// Hands out the file's lines one by one; a line ends at LF, CR LF or CR.
class LineReader {
public:
    explicit LineReader(std::string_view text) : rest_(text) {}

    std::optional<std::string_view> next() {
        if (rest_.empty()) {
            return std::nullopt;
        }
        auto end = rest_.find_first_of("\r\n");
        std::string_view line = rest_.substr(0, end);
        if (end == std::string_view::npos) {
            rest_ = {};
        } else {
            size_t skip =
                (rest_[end] == '\r' && end + 1 < rest_.size() && rest_[end + 1] == '\n') ? 2 : 1;
            rest_.remove_prefix(end + skip);
        }
        return line;
    }

private:
    std::string_view rest_;
};

} // namespace

std::string settingsNumber(long value) {
    std::string digits =
        std::to_string(value < 0 ? -static_cast<long long>(value) : static_cast<long long>(value));
    return (value < 0 ? "-" : " ") + digits + " ";
}

std::string writeSettingsText(const ListingOptions& options,
                              const std::vector<std::string>& viewerEntries, int selectedIndex) {
    std::string text;
    auto line = [&text](std::string_view value) {
        text += value;
        text += kLineEnd;
    };
    for (const auto& sort : kSortLines) {
        line(options.*sort.field);
    }
    for (const auto& check : kCheckLines) {
        line(settingsNumber(options.*check.field));
    }
    line(options.optionView ? "True" : "False");
    line(options.optionPrintWithoutViewing ? "True" : "False");
    line(settingsNumber(selectedIndex));
    for (size_t i = kFirstStoredViewer; i < viewerEntries.size(); ++i) {
        line(viewerEntries[i]);
    }
    return text;
}

std::vector<SettingsStep> readSettingsText(std::string_view text) {
    using Kind = SettingsStep::Kind;
    std::vector<SettingsStep> steps;
    LineReader reader(text);
    int storedIndex = 0;
    auto finish = [&] {
        steps.push_back({Kind::SelectViewer, {}, {}, storedIndex, false});
        return steps;
    };

    for (const auto& sort : kSortLines) {
        auto line = reader.next();
        if (!line) {
            return finish();
        }
        std::string_view value = trimBlanks(*line);
        if (!value.empty()) {
            steps.push_back({Kind::SortBox, sort.box, std::string(value), 0, false});
        }
    }
    for (const auto& check : kCheckLines) {
        auto line = reader.next();
        if (!line) {
            return finish();
        }
        int state = roundHalfEven(numericValue(trimBlanks(*line)));
        if (state < 0 || state > 2) {
            return finish(); // the check box refuses it
        }
        steps.push_back({Kind::CheckBox, check.box, {}, state, false});
    }
    for (const char* option : {"optionView", "optionPrintWithoutViewing"}) {
        auto line = reader.next();
        if (!line) {
            return finish();
        }
        steps.push_back({Kind::Option, option, {}, 0, trimBlanks(*line) == "True"});
    }
    auto indexLine = reader.next();
    if (!indexLine) {
        return finish();
    }
    storedIndex = roundHalfEven(numericValue(*indexLine));
    while (auto line = reader.next()) {
        std::string_view viewer = trimBlanks(*line);
        if (!viewer.empty()) {
            steps.push_back({Kind::ViewerEntry, {}, std::string(viewer), 0, false});
        }
    }
    return finish();
}

SortPriorityCount restoredSortPriorityCount(const ListingOptions& options) {
    int highest = 0;
    for (const auto& key : kSortKeys) {
        const std::string& box = options.sortBox(key.key);
        if (!box.empty()) {
            highest = std::max(highest, std::clamp(roundHalfEven(numericValue(box)), 0, 5));
        }
    }
    return static_cast<SortPriorityCount>(highest);
}

} // namespace sorvane
