// The application's clock on Linux pins no processor, which threads started
// later would inherit.

#include "framework/VexelApp2d.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <thread>

namespace
{
cpu_set_t ThreadMask()
{
    cpu_set_t mask;
    CPU_ZERO(&mask);
    sched_getaffinity(0, sizeof mask, &mask);
    return mask;
}

// Taken before main, so before any test reads the clock.
const cpu_set_t g_maskAtStart = ThreadMask();

TEST(AbsoluteTime, ThreadStartedAfterTheFirstReadRunsOnEveryProcessor)
{
    float first = CVexelApp2d::GetAbsoluteTime();
    cpu_set_t later;
    std::thread([&] { later = ThreadMask(); }).join();

    EXPECT_TRUE(CPU_EQUAL(&later, &g_maskAtStart))
        << CPU_COUNT(&later) << " of " << CPU_COUNT(&g_maskAtStart) << " processors";
    cpu_set_t mainThread = ThreadMask();
    EXPECT_TRUE(CPU_EQUAL(&mainThread, &g_maskAtStart));
    EXPECT_GE(CVexelApp2d::GetAbsoluteTime(), first);
}
} // namespace
