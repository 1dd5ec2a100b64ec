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

// The first four viewer entries are the built-in ones (kStartupViewers) and
// are never stored; those from this position on are the user's own (typed,
// browsed for or restored from the settings file).
inline constexpr int kFirstStoredViewer = 4;

// What the settings file stores.
struct Settings {
    // The sort boxes, check boxes and output options; the directory is not
    // stored.
    ListingOptions options;
    // Every entry of the viewer list; only those from kFirstStoredViewer on
    // are written.
    std::vector<std::string> viewers;
    // The selected viewer entry, -1 for none.
    int selectedViewer = 0;
};

// A number as the file writes it: platform::signedNumberText, the blank (or
// the minus sign) before the digits, and a blank after them, so 1 is " 1 ".
std::string settingsNumber(long value);

// The whole file text, CR LF line ends.
std::string writeSettingsText(const Settings& settings);

// The settings as the file text sets them over the given ones, line by line
// in the file's order. Reading ends at the first line that is missing or holds
// a value a control refuses (a check state outside 0..2); what was read before
// stays, the rest keeps the given values.
//  - sort box texts are trimmed of blanks; an empty one keeps the given text;
//  - viewer lines are trimmed and appended, blank ones skipped;
//  - the stored viewer index (0 when its line was never reached) selects
//    only an entry that exists; otherwise the given selection stays.
Settings readSettingsText(std::string_view text, Settings settings);

// The highest sort priority among restored box texts (0 when none), so that
// the listing honours restored boxes and the next click continues after them.
SortPriorityCount restoredSortPriorityCount(const ListingOptions& options);

} // namespace sorvane
