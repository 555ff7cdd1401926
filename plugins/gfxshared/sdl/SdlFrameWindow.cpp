// The frame window on SDL: the platform layer shows a window as an SDL
// window, whose events arrive through an event watch.

#include "plugins/gfxshared/FrameWindow.h"

#include "foundation/Log.h"
#include "platform/SdlWindow.h"

#include <SDL.h>

namespace
{
// Follows one SDL window that it does not own, and passes on what happens to it: the listener gets
// false for a window event and true when render targets or the device were reset. The owner text
// is kept as a bare pointer and must outlive the object.
class CSdlFrameWindow : public IFrameWindow
{
public:
    CSdlFrameWindow(SDL_Window* window, const char* owner, Listener listener)
        : m_window(window), m_windowId(SDL_GetWindowID(window)), m_owner(owner),
          m_listener(std::move(listener))
    {
        // Registered in the body, after the members are set, because an event on another thread
        // may call the watch at once. SDL holds the bare this pointer, so the object must not be
        // copied or moved.
        SDL_AddEventWatch(&CSdlFrameWindow::WatchEvents, this);
    }
    // SDL finds the watch by function and pointer together, so both must match those given to
    // SDL_AddEventWatch.
    ~CSdlFrameWindow() override { SDL_DelEventWatch(&CSdlFrameWindow::WatchEvents, this); }
    CSdlFrameWindow(const CSdlFrameWindow&) = delete;
    CSdlFrameWindow& operator=(const CSdlFrameWindow&) = delete;

    bool IsShowing() const override
    {
        return (SDL_GetWindowFlags(m_window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0;
    }

    int GetRefreshRate() const override
    {
        SDL_DisplayMode mode{};
        const int display = SDL_GetWindowDisplayIndex(m_window);
        // 0 stands for an unknown rate, whether a query fails or SDL itself reports none.
        if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0)
            return 0;
        return mode.refresh_rate;
    }

    bool SetFullscreen(bool on) override
    {
        if (on)
        {
            // Noted before the switch, since afterwards SDL would report the full-screen size.
            SDL_GetWindowPosition(m_window, &m_windowedPlace.x, &m_windowedPlace.y);
            SDL_GetWindowSize(m_window, &m_windowedPlace.w, &m_windowedPlace.h);
        }
        if (SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        {
            LogWarning("%s: could not %s full screen: %s", m_owner, on ? "go to" : "leave",
                       SDL_GetError());
            return false;
        }
        // The noted size is still zero if full screen was never entered, and the window is then
        // left as it is.
        if (!on && m_windowedPlace.w > 0 && m_windowedPlace.h > 0)
        {
            SDL_SetWindowSize(m_window, m_windowedPlace.w, m_windowedPlace.h);
            SDL_SetWindowPosition(m_window, m_windowedPlace.x, m_windowedPlace.y);
        }
        return true;
    }

private:
    // SDL may call it on the thread that pumps events or on another.
    static int SDLCALL WatchEvents(void* self, SDL_Event* event)
    {
        auto* window = static_cast<CSdlFrameWindow*>(self);
        switch (event->type)
        {
        case SDL_WINDOWEVENT:
            // Other windows' events pass through the same watch. The reset events below carry no
            // window id, so they are passed on unfiltered.
            if (event->window.windowID == window->m_windowId)
                window->m_listener(false);
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            window->m_listener(true);
            break;
        default:
            break;
        }
        // SDL ignores the result of an event watch.
        return 0;
    }

    SDL_Window* m_window;
    Uint32 m_windowId;
    const char* m_owner;
    Listener m_listener;
    SDL_Rect m_windowedPlace{};
};
} // namespace

std::unique_ptr<IFrameWindow> OpenFrameWindow(HWND window, const char* owner, IEnvironment&,
                                              IFrameWindow::Listener listener)
{
    SDL_Window* shown = GetSdlWindow(window);
    if (shown == nullptr)
    {
        LogError("%s: the window is not shown; there is nothing to draw on", owner);
        return nullptr;
    }
    return std::make_unique<CSdlFrameWindow>(shown, owner, std::move(listener));
}
