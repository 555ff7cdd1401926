#include "foundation/Assert.h"

#include <gtest/gtest.h>

namespace
{
TEST(AssertTest, LiveInCheckedBuildsAndGoneElsewhere)
{
    int evaluated = 0;
    KORVEX_ASSERT(++evaluated > 0);
#if defined(KORVEX_ASSERTIONS)
    EXPECT_EQ(evaluated, 1);
    EXPECT_DEATH(KORVEX_ASSERT(evaluated == 2),
                 "korvex: assertion failed: evaluated == 2 \\(.*AssertTest.cpp:[0-9]+\\)");
#else
    // Not even evaluated: a check costs nothing in a release build.
    EXPECT_EQ(evaluated, 0);
#endif
}
} // namespace
