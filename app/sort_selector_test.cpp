/*
 * Checks how a priority is written and the two outcomes of a click on a sort box. The counter is
 * passed by reference, so clicks within a test build on each other: from 0, two empty boxes get "
 * 1" and " 2".
 */
#include "app/sort_selector.h"

#include <gtest/gtest.h>

namespace sorvane {
namespace {

TEST(SortSelector, PriorityTextHasASignPosition) {
    EXPECT_EQ(priorityText(1), " 1");
    EXPECT_EQ(priorityText(5), " 5");
    EXPECT_EQ(priorityText(0), " 0");
    EXPECT_EQ(priorityText(12), " 12");
    EXPECT_EQ(priorityText(-3), "-3");
    EXPECT_EQ(priorityText(32767), " 32767");
}

TEST(SortSelector, ClickOnEmptyBoxHandsOutTheNextPriority) {
    SortPriorityCount count = 0;
    SortBoxClick first = clickSortBox("", count);
    EXPECT_FALSE(first.resetAll);
    EXPECT_EQ(first.text, " 1");
    EXPECT_EQ(count, 1);
    SortBoxClick second = clickSortBox("", count);
    EXPECT_EQ(second.text, " 2");
    EXPECT_EQ(count, 2);
}

TEST(SortSelector, ClickOnAnyNonEmptyBoxAsksForAReset) {
    // A numbered box, a restored one without the blank, and the design blank.
    for (const char* text : {" 2", "1", " "}) {
        // Set afresh for each text, so that a click which wrongly counted shows up as 3.
        SortPriorityCount count = 2;
        SortBoxClick click = clickSortBox(text, count);
        EXPECT_TRUE(click.resetAll) << "[" << text << "]";
        EXPECT_EQ(count, 2) << "the reset itself sets the counter";
    }
}

} // namespace
} // namespace sorvane
