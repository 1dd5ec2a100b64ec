// The settings file sorvane.ini: a fixed sequence of lines whose meaning is
// given by their position, then the user's own viewers.
//
//   1-5    sort boxes: Name, Extension, Date and Time, Size, Date Last Accessed
//   6-17   check boxes (see kCheckLines), numbers 0..2
//   18-19  optionView, optionPrintWithoutViewing: "True" or "False"
//   20     index of the selected viewer entry, -1 for none
//   21...  the viewer entries from the fifth on
#pragma once

#include "engine/listing_options.h"

#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

inline constexpr const char* kSettingsFileName = "sorvane.ini";

// The first four viewer entries are the built-in ones and are never stored.
inline constexpr int kFirstStoredViewer = 4;

// A number as the file writes it: a blank (or the minus sign) before the
// digits and a blank after them, so 1 is " 1 ".
std::string settingsNumber(long value);

// The whole file text, CR LF line ends.
std::string writeSettingsText(const ListingOptions& options,
                              const std::vector<std::string>& viewerEntries, int selectedIndex);

// One thing that reading the file sets, in the order the file sets them.
struct SettingsStep {
    enum class Kind {
        SortBox,     // control = box name, text = trimmed priority (never empty)
        CheckBox,    // control = check box name, number = state 0..2
        Option,      // control = option button name, truth = value
        ViewerEntry, // text = trimmed viewer to append
        SelectViewer // number = index to select; applied last, ignored when out of range
    };
    Kind kind;
    std::string control;
    std::string text;
    int number = 0;
    bool truth = false;

    bool operator==(const SettingsStep&) const = default;
};

// Reads the file text into the steps it sets. Reading ends at the first line
// that is missing or holds a value a control refuses (a check state outside
// 0..2); what was read before stays. The last step always selects the stored
// viewer index (0 when the index line was never reached).
std::vector<SettingsStep> readSettingsText(std::string_view text);

// The highest sort priority among restored box texts (0 when none), so that
// the listing honours restored boxes and the next click continues after them.
SortPriorityCount restoredSortPriorityCount(const ListingOptions& options);

} // namespace sorvane
