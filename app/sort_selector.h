// The rules of the five sort boxes, over plain texts: a click on an empty box
// hands out the next priority, a click on a numbered box clears them all.
#pragma once

#include "engine/listing_options.h"

#include <array>
#include <string>
#include <string_view>

namespace sorvane {

// The order in which Reset empties the boxes.
inline constexpr std::array<SortKey, 5> kResetOrder{SortKey::Name, SortKey::Size,
                                                    SortKey::DateAndTime, SortKey::DateLastAccessed,
                                                    SortKey::Extension};

// A priority as a click writes it: a blank (the sign position) before the
// digits of a positive number, a minus sign before those of a negative one.
std::string priorityText(SortPriorityCount priority);

struct SortBoxClick {
    bool resetAll = false; // the box was numbered: clear every box
    std::string text;      // otherwise the box's new text
};

// One click on a box holding boxText. On an empty box the counter grows by
// one and the box gets its priority text; on any other box nothing changes
// here and the caller resets all boxes (which also sets the counter to 0).
SortBoxClick clickSortBox(std::string_view boxText, SortPriorityCount& sortPriorityCount);

} // namespace sorvane
