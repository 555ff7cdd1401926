#include "platform/Clock.h"

#include <cerrno>
#include <ctime>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
constexpr LONGLONG kNanosecondsPerSecond = 1000000000;

LONGLONG MonotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<LONGLONG>(now.tv_sec) * kNanosecondsPerSecond + now.tv_nsec;
}

DWORD MonotonicMilliseconds()
{
    // Truncation to 32 bits is the point: callers compare with unsigned wrap-around.
    return static_cast<DWORD>(MonotonicNanoseconds() / 1000000);
}
} // namespace

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    if (count == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The first call fixes the zero point, so counts start near 0.
    static const LONGLONG origin = MonotonicNanoseconds();
    count->QuadPart = MonotonicNanoseconds() - origin;
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    if (frequency == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    frequency->QuadPart = kNanosecondsPerSecond;
    return TRUE;
}

DWORD timeGetTime()
{
    return MonotonicMilliseconds();
}

DWORD GetTickCount()
{
    return MonotonicMilliseconds();
}

void Sleep(DWORD milliseconds)
{
    if (milliseconds == 0)
    {
        sched_yield();
        return;
    }
    // nanosleep wants less than a second in the second field: 1500 ms becomes 1 s and 500000000
    // ns.
    timespec remaining{static_cast<time_t>(milliseconds / 1000),
                       static_cast<long>(milliseconds % 1000) * 1000000L};
    // After a signal, remaining holds the unslept time, so only the rest is slept.
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR)
    {
    }
}

UINT timeBeginPeriod(UINT)
{
    return TIMERR_NOERROR;
}

UINT timeEndPeriod(UINT)
{
    return TIMERR_NOERROR;
}

DWORD GetCurrentThreadId()
{
    return static_cast<DWORD>(syscall(SYS_gettid));
}
