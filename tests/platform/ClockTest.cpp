/*
 * Holds the Win32 clock and thread-id calls to their promises: readings of the performance counter
 * do not step back, a 20 ms sleep shows on three separate clocks, and a second thread gets its own
 * id.
 */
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
    // 20 ms at 1000000000 counts per second is 1000000000 * 20 / 1000 = 20000000 counts.
    // Multiplying first keeps the integer division exact.
    EXPECT_GE(Counter() - before, frequency.QuadPart * 20 / 1000);
    // Unsigned subtraction gives the right difference even if the tick count wraps during the
    // sleep.
    EXPECT_GE(GetTickCount() - ticksBefore, 20u);
    EXPECT_GE(timeGetTime() - timeBefore, 20u);

    EXPECT_FALSE(QueryPerformanceCounter(nullptr));
    EXPECT_FALSE(QueryPerformanceFrequency(nullptr));
}

TEST(ClockTest, ThreadIdsDifferBetweenThreads)
{
    DWORD mine = GetCurrentThreadId();
    DWORD other = 0;
    // The join makes the write to other visible before it is compared.
    std::thread([&] { other = GetCurrentThreadId(); }).join();
    EXPECT_NE(mine, 0u);
    EXPECT_NE(other, mine);
    EXPECT_EQ(GetCurrentThreadId(), mine);
}
} // namespace
