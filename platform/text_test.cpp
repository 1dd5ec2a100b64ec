#include "platform/text.h"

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

} // namespace
} // namespace sorvane::platform
