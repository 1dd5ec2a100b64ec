#include "app/sort_selector.h"

namespace sorvane {

std::string priorityText(SortPriorityCount priority) {
    const int value = priority;
    if (value < 0) {
        return std::to_string(value);
    }
    std::string text(1, ' ');
    text += std::to_string(value);
    return text;
}

SortBoxClick clickSortBox(std::string_view boxText, SortPriorityCount& sortPriorityCount) {
    if (!boxText.empty()) {
        return {true, {}};
    }
    sortPriorityCount = static_cast<SortPriorityCount>(sortPriorityCount + 1);
    return {false, priorityText(sortPriorityCount)};
}

} // namespace sorvane
