#pragma once
// How the plain renderer's frame gets into the window on this system: on SDL
// through the window's surface (sdl/), on Windows through DirectDraw, or GDI
// where DirectDraw cannot show it (win32/). Each scales the frame into the
// window as FrameLayout.h lays it out, black around it. Main thread only.

#include "plugins/gfxplain/raster/Frame565.h"

#include "platform/Window.h"

#include <memory>

class IFramePresenter
{
public:
    virtual ~IFramePresenter() = default;
    // Shows the frame in the window as it is now (its size may have changed).
    virtual void Show(const Frame565& frame) = 0;
};

// The presenter for `window`, for the renderer `owner` (its name in log
// lines); null (logged) when nothing can be shown in that window.
std::unique_ptr<IFramePresenter> OpenFramePresenter(HWND window, const char* owner);
