#pragma once
// The window a renderer shows its frame in, as far as the shared renderer
// code needs it: whether anything of it can be seen, the display's refresh
// rate, the desktop's full screen, and word of every change after which the
// frame must be shown again. Each system has its own (sdl/, win32/); the
// renderer's backend draws on the window itself. Main thread only, except
// the listener (below).

#include "platform/Window.h"

#include <functional>
#include <memory>

class IEnvironment;

class IFrameWindow
{
public:
    // Hears that the window changed (a mode change, a resize, an expose), so
    // the next frames are shown whatever they hold; `lost`: what the backend
    // drew into is gone as well and must be drawn again. It may be called on
    // another thread than the main one (SDL's event watch).
    using Listener = std::function<void(bool lost)>;

    virtual ~IFrameWindow() = default;

    // Neither minimised nor hidden.
    virtual bool IsShowing() const = 0;
    // The refresh rate of the display the window is on, in Hz; 0 when unknown.
    virtual int GetRefreshRate() const = 0;
    // on: the window covers the display it is on, in the desktop's own mode
    // (no mode change, so nothing else on the screen moves); off: back to the
    // place, size and frame it had before. False (logged) when it cannot.
    virtual bool SetFullscreen(bool on) = 0;
};

// The frame window of `window` for the renderer `owner` (its name in log
// lines), telling `listener` of changes until it is destroyed. Null (logged)
// when this system's renderers cannot show anything in that window.
std::unique_ptr<IFrameWindow> OpenFrameWindow(HWND window, const char* owner,
                                              IEnvironment& environment,
                                              IFrameWindow::Listener listener);
