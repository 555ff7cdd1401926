// The application's clock: seconds from its first read, whatever the system's
// counter counted before (on Windows it runs from the machine's start, and
// float seconds of a long uptime would have lost the milliseconds).

#include "framework/VexelApp2d.h"

#include "platform/Clock.h"

#include <gtest/gtest.h>

namespace
{
TEST(AbsoluteTime, CountsFromTheFirstRead)
{
    LARGE_INTEGER before{};
    QueryPerformanceCounter(&before);
    // ctest runs each test in a process of its own, so this is the first
    // read: about 0, where the system's counter may stand at hours.
    const float first = CVexelApp2d::GetAbsoluteTime();
    EXPECT_LT(first, 1.0f);

    // A millisecond is still a millisecond, which from a large start it is not.
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER now{};
    do
        QueryPerformanceCounter(&now);
    while (now.QuadPart - before.QuadPart < frequency.QuadPart / 500);
    const float later = CVexelApp2d::GetAbsoluteTime();
    EXPECT_GE(later - first, 0.0015f);
    EXPECT_LT(later - first, 0.5f);
}
} // namespace
