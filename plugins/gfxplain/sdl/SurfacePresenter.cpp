// The plain renderer's frame on SDL: scaled onto the window's surface, which
// SDL shows. It needs no graphics driver, so it works with SDL's dummy
// video driver too.

#include "plugins/gfxplain/FramePresenter.h"

#include "foundation/Log.h"
#include "platform/SdlWindow.h"

#include <SDL.h>

namespace
{
// The surface's format as ShowOnPixels writes it; false for any other.
bool TargetFormatOf(const SDL_PixelFormat& format, ShowTarget::Format& target)
{
    if (format.BytesPerPixel == 4 && format.Rmask == 0x00FF0000 && format.Gmask == 0x0000FF00 &&
        format.Bmask == 0x000000FF)
        target = ShowTarget::Format::Xrgb8888;
    else if (format.BytesPerPixel == 2 && format.Rmask == 0xF800 && format.Gmask == 0x07E0 &&
             format.Bmask == 0x001F)
        target = ShowTarget::Format::Rgb565;
    else
        return false;
    return true;
}

// Any other window format: SDL converts, slower but right.
void ShowThroughSdl(const Frame565& frame, SDL_Surface* surface, const FrameArea& shown)
{
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
        frame.pixels, frame.width, frame.height, 16, frame.stride * 2, SDL_PIXELFORMAT_RGB565);
    SDL_Rect to{shown.x, shown.y, shown.width, shown.height};
    if (source != nullptr)
        SDL_BlitScaled(source, nullptr, surface, &to);
    SDL_FreeSurface(source);
    const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
    for (const FrameArea& bar : BarsAround(shown, surface->w, surface->h))
    {
        const SDL_Rect area{bar.x, bar.y, bar.width, bar.height};
        if (area.w > 0 && area.h > 0)
            SDL_FillRect(surface, &area, black);
    }
}

class CSurfacePresenter : public IFramePresenter
{
public:
    explicit CSurfacePresenter(SDL_Window* window) : m_window(window) {}

    void Show(const Frame565& frame) override
    {
        // SDL makes a new surface after a resize, so it is asked for every time.
        SDL_Surface* surface = SDL_GetWindowSurface(m_window);
        if (surface == nullptr)
            return;
        const FrameArea shown = FitFrame(frame.width, frame.height, surface->w, surface->h);
        ShowTarget::Format format;
        if (!TargetFormatOf(*surface->format, format))
            ShowThroughSdl(frame, surface, shown);
        else if (!SDL_MUSTLOCK(surface) || SDL_LockSurface(surface) == 0)
        {
            ShowOnPixels(
                frame, ShowTarget{surface->pixels, surface->pitch, surface->w, surface->h, format},
                shown, m_scratch);
            if (SDL_MUSTLOCK(surface))
                SDL_UnlockSurface(surface);
        }
        SDL_UpdateWindowSurface(m_window);
    }

private:
    SDL_Window* m_window;
    ShowScratch m_scratch;
};
} // namespace

std::unique_ptr<IFramePresenter> OpenFramePresenter(HWND window, const char* owner)
{
    SDL_Window* shown = GetSdlWindow(window);
    if (shown == nullptr)
    {
        LogError("%s: the window is not shown; there is nothing to draw on", owner);
        return nullptr;
    }
    if (SDL_GetRenderer(shown) != nullptr)
    {
        LogError("%s: the window is drawn on by an SDL renderer already", owner);
        return nullptr;
    }
    if (SDL_GetWindowSurface(shown) == nullptr)
    {
        LogError("%s: the window's surface cannot be drawn on: %s", owner, SDL_GetError());
        return nullptr;
    }
    return std::make_unique<CSurfacePresenter>(shown);
}
