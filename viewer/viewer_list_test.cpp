/*
 * Tests ViewerList on a real combo box filled with the start-up viewers, with no dialog around it.
 * Each test starts from four entries, none selected and an empty text, and checks how entries,
 * selection and text change together or apart.
 */
#include "viewer/viewer_list.h"
#include "viewer/viewer_rules.h"

#include <QComboBox>
#include <gtest/gtest.h>

namespace sorvane {
namespace {

class ViewerListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Needed before the list is used: a box that is not editable has no edit text to set.
        combo.setEditable(true);
        combo.setInsertPolicy(QComboBox::NoInsert);
        for (const char* viewer : kStartupViewers) {
            list.addEntry(viewer);
        }
    }
    // Must stay before list, which is built with its address.
    QComboBox combo;
    ViewerList list{&combo};
};

TEST_F(ViewerListTest, AddingToAnEmptyBoxSelectsNothing) {
    EXPECT_EQ(list.count(), 4);
    EXPECT_EQ(list.selectedIndex(), -1);
    EXPECT_EQ(list.currentText(), "");
    list.setCurrentText("typed");
    list.addEntry("less");
    EXPECT_EQ(list.currentText(), "typed");
    EXPECT_EQ(list.entry(4), "less");
}

TEST_F(ViewerListTest, SelectingSetsTheCurrentTextEvenOverATypedOne) {
    ASSERT_TRUE(list.select(1));
    EXPECT_EQ(list.currentText(), "wordpad.exe");
    list.setCurrentText("something typed");
    EXPECT_EQ(list.selectedIndex(), 1) << "typing leaves the selection";
    ASSERT_TRUE(list.select(1));
    EXPECT_EQ(list.currentText(), "wordpad.exe");
}

TEST_F(ViewerListTest, PositionsOutsideTheListAreRefused) {
    ASSERT_TRUE(list.select(2));
    // Just below the first position, just past the last of four, and far outside.
    for (int position : {-1, 4, 100}) {
        EXPECT_FALSE(list.select(position));
        EXPECT_FALSE(list.setEntry(position, "x"));
        EXPECT_EQ(list.entry(position), "");
    }
    EXPECT_EQ(list.selectedIndex(), 2);
    EXPECT_EQ(list.count(), 4);
}

TEST_F(ViewerListTest, RewritingTheSelectedEntryKeepsTheCurrentText) {
    ASSERT_TRUE(list.select(0));
    ASSERT_TRUE(list.setEntry(0, "gedit"));
    EXPECT_EQ(list.entry(0), "gedit");
    EXPECT_EQ(list.currentText(), "notepad.exe");
    EXPECT_EQ(list.selectedIndex(), 0);
}

TEST_F(ViewerListTest, ApplyTypedViewerWorksOnTheBox) {
    ASSERT_TRUE(list.select(0));
    list.setCurrentText(" edit.com ");
    // Two blanks before edit.com: one ends the fixed caption, the other was typed. The match
    // ignores outer blanks, so entry 2 is selected and nothing is added.
    EXPECT_EQ(list.applyTypedViewer(), "&View with  edit.com ");
    EXPECT_EQ(list.selectedIndex(), 2);
    EXPECT_EQ(list.currentText(), "edit.com");
    EXPECT_EQ(list.count(), 4);

    list.setCurrentText("C:\\TOOLS\\VIEW.EXE");
    // No entry matches, so the whole path is appended at position 4; only the caption is cut to
    // what follows the last backslash.
    EXPECT_EQ(list.applyTypedViewer(), "&View with VIEW.EXE");
    EXPECT_EQ(list.count(), 5);
    EXPECT_EQ(list.selectedIndex(), 4);
    EXPECT_EQ(list.entries().back(), "C:\\TOOLS\\VIEW.EXE");
}

} // namespace
} // namespace sorvane
