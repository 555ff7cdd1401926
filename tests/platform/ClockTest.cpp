#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
LONGLONG Counter()
{
    LARGE_INTEGER value{};
    EXPECT_TRUE(QueryPerformanceCounter(&value));
    return value.QuadPart;
}

TEST(ClockTest, CounterRunsForwardAtItsFrequency)
{
    LARGE_INTEGER frequency{};
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(frequency.QuadPart, 1000000000);
    EXPECT_EQ(frequency.LowPart, 1000000000u); // the Win32 halves alias the 64-bit value
    EXPECT_EQ(frequency.u.HighPart, 0);

    LONGLONG previous = Counter();
    EXPECT_GE(previous, 0);
    for (int i = 0; i < 10000; ++i)
    {
        LONGLONG now = Counter();
        ASSERT_GE(now, previous);
        previous = now;
    }

    // Sleeping is a lower bound on what every clock shows afterwards.
    LONGLONG before = Counter();
    DWORD ticksBefore = GetTickCount();
    DWORD timeBefore = timeGetTime();
    Sleep(20);
    EXPECT_GE(Counter() - before, frequency.QuadPart * 20 / 1000);
    EXPECT_GE(GetTickCount() - ticksBefore, 20u);
    EXPECT_GE(timeGetTime() - timeBefore, 20u);

    EXPECT_FALSE(QueryPerformanceCounter(nullptr));
    EXPECT_FALSE(QueryPerformanceFrequency(nullptr));
}

TEST(ClockTest, PinningTheThreadLeavesTheProcessMaskAlone)
{
    DWORD_PTR processMask = 0;
    DWORD_PTR systemMask = 0;
    ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask));
    ASSERT_NE(processMask, 0u);
    EXPECT_EQ(processMask & ~systemMask, 0u);

    DWORD_PTR lowest = processMask & (~processMask + 1);
    DWORD_PTR previous = SetThreadAffinityMask(GetCurrentThread(), lowest);
    EXPECT_EQ(previous, processMask);
    EXPECT_EQ(SetThreadAffinityMask(GetCurrentThread(), lowest), lowest);

    DWORD_PTR processAfter = 0;
    ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &processAfter, &systemMask));
    EXPECT_EQ(processAfter, processMask);

    struct Case
    {
        HANDLE thread;
        DWORD_PTR mask;
        DWORD error;
    };
    const Case refused[] = {
        {GetCurrentThread(), 0, ERROR_INVALID_PARAMETER},
        {GetCurrentThread(), ~processMask, ERROR_INVALID_PARAMETER},
        {GetCurrentProcess(), lowest, ERROR_INVALID_HANDLE},
        {nullptr, lowest, ERROR_INVALID_HANDLE},
    };
    for (const Case& c : refused)
    {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(SetThreadAffinityMask(c.thread, c.mask), 0u);
        EXPECT_EQ(GetLastError(), c.error);
    }
    EXPECT_EQ(SetThreadAffinityMask(GetCurrentThread(), previous), lowest);
}

TEST(ClockTest, ThreadIdsDifferBetweenThreads)
{
    DWORD mine = GetCurrentThreadId();
    DWORD other = 0;
    std::thread([&] { other = GetCurrentThreadId(); }).join();
    EXPECT_NE(mine, 0u);
    EXPECT_NE(other, mine);
    EXPECT_EQ(GetCurrentThreadId(), mine);
}
} // namespace
