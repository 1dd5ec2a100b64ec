/*
 * Turns the settings into text and back, both directions walking the same two member tables, so
 * the tables are the format: moving an entry makes existing files load into the wrong fields.
 * Reading draws lines from a single LineReader in the fixed order, and each way out passes through
 * finish, which applies the viewer index. The sort priority count is worked out separately, from
 * box texts already restored.
 */
#include "settings/settings_file.h"

#include "engine/dir_command.h"
#include "platform/text.h"

#include <algorithm>
#include <optional>

namespace sorvane {
namespace {

using platform::trimBlanks;

constexpr std::string_view kLineEnd = "\r\n";

// The file's order, which is not the builder's: Date and Time before Size.
constexpr std::string ListingOptions::*kSortLines[] = {
    &ListingOptions::textName,
    &ListingOptions::textExtension,
    &ListingOptions::textDateAndTime,
    &ListingOptions::textSize,
    &ListingOptions::textDateLastAccessed,
};

constexpr CheckState ListingOptions::*kCheckLines[] = {
    &ListingOptions::checkGroupDirectoriesFirst,
    &ListingOptions::checkArchiveReadyFiles,
    &ListingOptions::checkDirectories,
    &ListingOptions::checkReadOnlyFiles,
    &ListingOptions::checkSystemFiles,
    &ListingOptions::checkHiddenFiles,
    &ListingOptions::checkIncludeSubfolders,
    &ListingOptions::checkVerbose,
    &ListingOptions::checkUseWideFormat,
    &ListingOptions::checkBareFormat,
    &ListingOptions::checkLowercase,
    &ListingOptions::checkReverseSort,
};

// Hands out the file's lines one by one; a line ends at LF, CR LF or CR.
class LineReader {
public:
    // Only a view is kept, so the text must outlive the reader and the lines it returns.
    explicit LineReader(std::string_view text) : rest_(text) {}

    std::optional<std::string_view> next() {
        if (rest_.empty()) {
            // A line end closing the text adds no empty line: "a\r\n" gives "a", then nothing.
            return std::nullopt;
        }
        auto end = rest_.find_first_of("\r\n");
        std::string_view line = rest_.substr(0, end);
        if (end == std::string_view::npos) {
            rest_ = {};
        } else {
            // CR LF is skipped as one break, or "a\r\nb" would give an empty line between "a" and
            // "b". The size check covers a CR that is the last character.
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
    return platform::signedNumberText(value) + " ";
}

std::string writeSettingsText(const Settings& settings) {
    std::string text;
    auto line = [&text](std::string_view value) {
        text += value;
        text += kLineEnd;
    };
    for (const auto& sort : kSortLines) {
        line(settings.options.*sort);
    }
    for (const auto& check : kCheckLines) {
        line(settingsNumber(settings.options.*check));
    }
    line(settings.options.optionView ? "True" : "False");
    line(settings.options.optionPrintWithoutViewing ? "True" : "False");
    line(settingsNumber(settings.selectedViewer));
    // With no viewers beyond the built-in ones nothing is written here, and the text ends with the
    // index line.
    for (size_t i = kFirstStoredViewer; i < settings.viewers.size(); ++i) {
        line(settings.viewers[i]);
    }
    return text;
}

Settings readSettingsText(std::string_view text, Settings settings) {
    LineReader reader(text);
    int storedIndex = 0;
    // The stored index is applied last, when the viewers are all in.
    auto finish = [&] {
        // With six viewers an index of 5 is taken, while 9 or -1 leaves the given selection.
        if (storedIndex >= 0 && storedIndex < static_cast<int>(settings.viewers.size())) {
            settings.selectedViewer = storedIndex;
        }
        return settings;
    };

    for (const auto& sort : kSortLines) {
        auto line = reader.next();
        if (!line) {
            return finish();
        }
        std::string value = trimBlanks(*line);
        if (!value.empty()) {
            settings.options.*sort = std::move(value);
        }
    }
    for (const auto& check : kCheckLines) {
        auto line = reader.next();
        if (!line) {
            return finish();
        }
        // Rounding comes before the range check, so "1.5" is accepted as 2.
        int state = roundHalfEven(numericValue(trimBlanks(*line)));
        if (state < 0 || state > 2) {
            // The stored index is still 0 here, so a refused value also selects entry 0, even if
            // the file has an index line further down.
            return finish(); // the check box refuses it
        }
        settings.options.*check = state;
    }
    for (bool ListingOptions::*option :
         {&ListingOptions::optionView, &ListingOptions::optionPrintWithoutViewing}) {
        auto line = reader.next();
        if (!line) {
            return finish();
        }
        // Only this exact spelling switches the option on; other text, "true" included, switches
        // it off and does not end the reading.
        settings.options.*option = trimBlanks(*line) == "True";
    }
    auto indexLine = reader.next();
    if (!indexLine) {
        return finish();
    }
    // Only kept for now: it may name a viewer from the lines that follow.
    storedIndex = roundHalfEven(numericValue(*indexLine));
    while (auto line = reader.next()) {
        std::string viewer = trimBlanks(*line);
        if (!viewer.empty()) {
            settings.viewers.push_back(std::move(viewer));
        }
    }
    return finish();
}

SortPriorityCount restoredSortPriorityCount(const ListingOptions& options) {
    int highest = 0;
    for (const auto& key : kSortKeys) {
        const std::string& box = options.sortBox(key.key);
        if (!box.empty()) {
            // A box holding "9" counts as 5, so the result stays within 0..5; boxes "2" and "1"
            // give 2.
            highest = std::max(highest, std::clamp(roundHalfEven(numericValue(box)), 0, 5));
        }
    }
    return static_cast<SortPriorityCount>(highest);
}

} // namespace sorvane
