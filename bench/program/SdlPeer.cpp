// The peers of the whole-program rows: the least an SDL program does.
//
//   bench_sdl_peer idle    shows a window and wakes 60 times a second to look
//                          for events, as a game's loop must at the least
//   bench_sdl_peer frame   shows a window and one frame drawn as the
//                          accelerated renderer draws (an accelerated
//                          SDL_Renderer with vsync, a texture drawn into a
//                          target texture, that drawn into the window), then
//                          waits: how soon a program can show anything on
//                          SDL's GL renderer
//
// Both end on SIGTERM or when their window is closed.

#include <SDL.h>

#include <csignal>
#include <cstring>
#include <vector>

namespace
{
volatile std::sig_atomic_t g_stop = 0;

void WaitForTheEnd()
{
    while (g_stop == 0)
    {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT)
                g_stop = 1;
        SDL_Delay(16);
    }
}

bool ShowOneFrame(SDL_Window* window)
{
    SDL_Renderer* renderer = SDL_CreateRenderer(
        window, -1,
        SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | SDL_RENDERER_PRESENTVSYNC);
    if (renderer == nullptr)
        return false;
    SDL_Texture* picture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 256, 256);
    SDL_Texture* frame =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 640, 480);
    if (picture == nullptr || frame == nullptr)
        return false;
    std::vector<Uint32> pixels(256 * 256, 0xFF336699);
    SDL_UpdateTexture(picture, nullptr, pixels.data(), 256 * 4);
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(renderer, frame);
    SDL_RenderClear(renderer);
    const SDL_Rect place{100, 100, 256, 256};
    SDL_RenderCopy(renderer, picture, nullptr, &place);
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_RenderCopy(renderer, frame, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    std::signal(SIGTERM, [](int) { g_stop = 1; });
    const bool frame = argc > 1 && std::strcmp(argv[1], "frame") == 0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_Window* window =
        SDL_CreateWindow("SDL peer", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 640, 480, 0);
    if (window == nullptr || (frame && !ShowOneFrame(window)))
        return 1;
    WaitForTheEnd();
    SDL_Quit();
    return 0;
}
