#pragma once
// The high-resolution counter, the millisecond timers, sleeping, and the
// calling thread's processor affinity.
//
// The counter runs in nanoseconds from the first time anything in the process
// reads it, so a counter turned into 32-bit float seconds keeps millisecond
// precision for hours instead of losing it to the machine's uptime.

#include "platform/Win32Types.h"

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

// Never fails on a valid pointer; the frequency is the same for the whole run.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

// Milliseconds of the monotonic clock, wrapping at 2^32 like their namesakes.
DWORD timeGetTime();
DWORD GetTickCount();
void Sleep(DWORD milliseconds);

// Pseudo-handles that stand for the calling thread and process.
HANDLE GetCurrentThread();
HANDLE GetCurrentProcess();
DWORD GetCurrentThreadId();

// Processors 0..63 as bits. The process mask is what the process was allowed
// to run on when it first asked, unaffected by later thread pinning.
BOOL GetProcessAffinityMask(HANDLE process, DWORD_PTR* processMask, DWORD_PTR* systemMask);
// Calling thread only (GetCurrentThread()). Returns the previous mask, or 0
// with GetLastError set when the handle or the mask is not acceptable.
DWORD_PTR SetThreadAffinityMask(HANDLE thread, DWORD_PTR mask);
