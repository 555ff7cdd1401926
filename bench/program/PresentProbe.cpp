// Loaded into the game with LD_PRELOAD by bench_program, never linked into
// anything: it notes when the main thread shows a frame (the window surface
// updated, or a renderer presented) and how long the main thread slept since
// the frame before, so that start-up, frame costs and pacing are read from
// outside, without adding anything to the program.
//
// Each shown frame appends one line "<CLOCK_MONOTONIC ns> <ns slept since the
// last frame> <main thread's processor ns> <whole process's processor ns>"
// to the file named by KORVEX_PROBE_OUT. The processor times tell a frame's
// own work from the time the process waited for a core on a busy machine.

#include <SDL.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace
{
long long g_sleptNs = 0; // the main thread's, since its last shown frame
int g_out = -1;

bool OnMainThread()
{
    return syscall(SYS_gettid) == getpid();
}

long long Now(clockid_t clock = CLOCK_MONOTONIC)
{
    timespec now{};
    clock_gettime(clock, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

void FrameShown()
{
    if (!OnMainThread())
        return;
    if (g_out < 0)
    {
        const char* path = std::getenv("KORVEX_PROBE_OUT");
        if (path == nullptr)
            return;
        g_out = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    }
    char line[96];
    const int length = std::snprintf(line, sizeof line, "%lld %lld %lld %lld\n", Now(), g_sleptNs,
                                     Now(CLOCK_THREAD_CPUTIME_ID), Now(CLOCK_PROCESS_CPUTIME_ID));
    g_sleptNs = 0;
    if (write(g_out, line, static_cast<std::size_t>(length)) < 0)
        g_out = -1;
}

template <class Function> Function Next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

template <class Call> auto Slept(Call call)
{
    const long long start = Now();
    const auto result = call();
    if (OnMainThread())
        g_sleptNs += Now() - start;
    return result;
}
} // namespace

extern "C"
{
    int SDL_UpdateWindowSurface(SDL_Window* window)
    {
        static auto real = Next<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
        const int result = real(window);
        FrameShown();
        return result;
    }

    int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count)
    {
        static auto real =
            Next<int (*)(SDL_Window*, const SDL_Rect*, int)>("SDL_UpdateWindowSurfaceRects");
        const int result = real(window, rects, count);
        FrameShown();
        return result;
    }

    void SDL_RenderPresent(SDL_Renderer* renderer)
    {
        static auto real = Next<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
        real(renderer);
        FrameShown();
    }

    int nanosleep(const timespec* duration, timespec* rest)
    {
        static auto real = Next<int (*)(const timespec*, timespec*)>("nanosleep");
        return Slept([&] { return real(duration, rest); });
    }

    int clock_nanosleep(clockid_t clock, int flags, const timespec* until, timespec* rest)
    {
        static auto real =
            Next<int (*)(clockid_t, int, const timespec*, timespec*)>("clock_nanosleep");
        return Slept([&] { return real(clock, flags, until, rest); });
    }
}
