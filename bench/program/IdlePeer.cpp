// The peer of the idle rows: an SDL program that shows a window and wakes 60
// times a second to look for events, as a game's loop must at the least.
// Ends on SIGTERM or when its window is closed.
//
// Usage: bench_idle_peer

#include <SDL.h>

#include <csignal>

namespace
{
volatile std::sig_atomic_t g_stop = 0;
} // namespace

int main(int, char**)
{
    std::signal(SIGTERM, [](int) { g_stop = 1; });
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_Window* window = SDL_CreateWindow("Idle peer", SDL_WINDOWPOS_UNDEFINED,
                                          SDL_WINDOWPOS_UNDEFINED, 640, 480, 0);
    if (window == nullptr)
        return 1;
    while (g_stop == 0)
    {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT)
                g_stop = 1;
        SDL_Delay(16);
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
