#pragma once
// The plain renderer's frame through GDI: scaled into a 32-bit picture the
// size of the window's client area, with the same loops as everywhere, and
// put into the window with StretchDIBits (at its own size: GDI neither
// converts the 16-bit frame nor stretches it, so its pixels are ours). GDI
// works on every Windows desktop; it is what shows the frame where
// DirectDraw cannot (DirectDrawPresenter.h).

#include "plugins/gfxplain/FramePresenter.h"

#include <cstdint>
#include <vector>

class CGdiPresenter : public IFramePresenter
{
public:
    explicit CGdiPresenter(HWND window) : m_window(window) {}
    void Show(const Frame565& frame) override;

private:
    HWND m_window;
    std::vector<std::uint32_t> m_picture;
    ShowScratch m_scratch;
};
