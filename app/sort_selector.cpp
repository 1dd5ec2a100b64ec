/*
 * Turns a click on a sort box into a request to reset or the next priority's text, advancing a
 * counter that the caller owns.
 */
#include "app/sort_selector.h"

#include "platform/text.h"

namespace sorvane {

std::string priorityText(SortPriorityCount priority) {
    return platform::signedNumberText(priority);
}

SortBoxClick clickSortBox(std::string_view boxText, SortPriorityCount& sortPriorityCount) {
    if (!boxText.empty()) {
        return {true, {}};
    }
    sortPriorityCount = static_cast<SortPriorityCount>(sortPriorityCount + 1);
    return {false, priorityText(sortPriorityCount)};
}

} // namespace sorvane
