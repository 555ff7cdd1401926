#include "platform/Clock.h"

#include <cerrno>
#include <ctime>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
constexpr LONGLONG kNanosecondsPerSecond = 1000000000;
constexpr int kMaskBits = 64;

// Pseudo-handle values as Win32 has them, so they never collide with real handles.
const HANDLE kCurrentProcess = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));
const HANDLE kCurrentThread = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-2));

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

DWORD_PTR MaskFromSet(const cpu_set_t& set)
{
    DWORD_PTR mask = 0;
    for (int cpu = 0; cpu < kMaskBits && cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set))
            mask |= DWORD_PTR{1} << cpu;
    return mask;
}

bool CallingThreadMask(DWORD_PTR* mask)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0)
        return false;
    *mask = MaskFromSet(set);
    return true;
}

// Linux has no process-wide mask, only per-thread ones; the mask the process
// started with stands in for it, so pinning a thread does not shrink it.
DWORD_PTR ProcessMask()
{
    static const DWORD_PTR mask = []
    {
        DWORD_PTR initial = 0;
        return CallingThreadMask(&initial) ? initial : DWORD_PTR{1};
    }();
    return mask;
}

DWORD_PTR SystemMask()
{
    long count = sysconf(_SC_NPROCESSORS_CONF);
    if (count <= 0)
        return 1;
    if (count >= kMaskBits)
        return ~DWORD_PTR{0};
    return (DWORD_PTR{1} << count) - 1;
}
} // namespace

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    if (count == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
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
    timespec remaining{static_cast<time_t>(milliseconds / 1000),
                       static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR)
    {
    }
}

HANDLE GetCurrentThread()
{
    return kCurrentThread;
}

HANDLE GetCurrentProcess()
{
    return kCurrentProcess;
}

DWORD GetCurrentThreadId()
{
    return static_cast<DWORD>(syscall(SYS_gettid));
}

BOOL GetProcessAffinityMask(HANDLE process, DWORD_PTR* processMask, DWORD_PTR* systemMask)
{
    if (process != kCurrentProcess || processMask == nullptr || systemMask == nullptr)
    {
        SetLastError(process != kCurrentProcess ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *processMask = ProcessMask();
    *systemMask = SystemMask();
    return TRUE;
}

DWORD_PTR SetThreadAffinityMask(HANDLE thread, DWORD_PTR mask)
{
    if (thread != kCurrentThread)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // Like Win32, a thread may only be moved within what its process may use.
    if (mask == 0 || (mask & ~ProcessMask()) != 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    DWORD_PTR previous = 0;
    if (!CallingThreadMask(&previous))
    {
        SetLastError(ERROR_GEN_FAILURE);
        return 0;
    }
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu = 0; cpu < kMaskBits && cpu < CPU_SETSIZE; ++cpu)
        if ((mask >> cpu) & 1)
            CPU_SET(cpu, &set);
    if (sched_setaffinity(0, sizeof(set), &set) != 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return previous;
}
