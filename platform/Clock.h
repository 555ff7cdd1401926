#pragma once
/// \file
/// The high-resolution counter, the millisecond timers, sleeping, and the
/// calling thread's id.
///
/// The counter runs in nanoseconds from the first time anything in the process
/// reads it, so a counter turned into 32-bit float seconds keeps millisecond
/// precision for hours instead of losing it to the machine's uptime. It is
/// CLOCK_MONOTONIC, consistent across processors: no thread needs pinning to
/// read it, and none is pinned.

#include "platform/Win32Types.h"

#if !defined(_WIN32)

using LONGLONG = std::int64_t;

union LARGE_INTEGER
{
    __extension__ struct
    {
        DWORD LowPart;
        LONG HighPart;
    };
    struct
    {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};

/// Never fails on a valid pointer; the frequency is the same for the whole run.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

/// Milliseconds of the monotonic clock, wrapping at 2^32 like their namesakes.
DWORD timeGetTime();
DWORD GetTickCount();
void Sleep(DWORD milliseconds);
/// Windows wakes sleepers at its timer's tick (15.6 ms) unless a program asks
/// for a finer one; here sleeps wake within microseconds anyway, so these
/// only answer TIMERR_NOERROR. Each begin wants its end.
constexpr UINT TIMERR_NOERROR = 0;
UINT timeBeginPeriod(UINT milliseconds);
UINT timeEndPeriod(UINT milliseconds);

DWORD GetCurrentThreadId();

#endif
