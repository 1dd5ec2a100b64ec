#include "platform/text.h"

#include <climits>
#include <gtest/gtest.h>

namespace sorvane::platform {
namespace {

TEST(Text, TrimBlanksRemovesOnlyBlanksAtBothEnds) {
    EXPECT_EQ(trimBlanks("  wordpad.exe "), "wordpad.exe");
    EXPECT_EQ(trimBlanks("a b"), "a b");
    EXPECT_EQ(trimBlanks("   "), "");
    EXPECT_EQ(trimBlanks(""), "");
    EXPECT_EQ(trimBlanks("\tx\t"), "\tx\t");
}

TEST(Text, SignedNumberTextHasTheSignsPlace) {
    EXPECT_EQ(signedNumberText(0), " 0");
    EXPECT_EQ(signedNumberText(12), " 12");
    EXPECT_EQ(signedNumberText(-3), "-3");
    // The ends of the range are written as they are, without overflowing.
    EXPECT_EQ(signedNumberText(LONG_MAX), " " + std::to_string(LONG_MAX));
    EXPECT_EQ(signedNumberText(LONG_MIN), std::to_string(LONG_MIN));
}

} // namespace
} // namespace sorvane::platform
