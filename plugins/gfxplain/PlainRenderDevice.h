#pragma once
// The plain renderer: draws in software into a 16-bit R5G6B5 frame, the same
// on every system, and shows it in the window through the system's presenter
// (FramePresenter.h). It needs no graphics driver at all, so it runs
// everywhere, SDL's dummy video driver included; the program falls back to it
// when the accelerated renderer cannot start.

#include "plugins/gfxplain/FramePresenter.h"
#include "plugins/gfxplain/raster/Blitter.h"
#include "plugins/gfxplain/raster/Frame565.h"
#include "plugins/gfxshared/FrameRenderDevice.h"

#include <cstdint>
#include <vector>

class CPlainRenderDevice : public CFrameRenderDevice
{
public:
    CPlainRenderDevice();
    // Still started here means the program never called Release: the
    // presenter's system objects (DirectDraw's) must not be released while
    // the library is being unloaded (under the loader's lock), so they are
    // left to the process's end.
    ~CPlainRenderDevice() override;

protected:
    std::unique_ptr<CFrameImage> MakeImage(std::unique_ptr<ImageData> argb) override;
    bool StartBackend(HWND window, int frameWidth, int frameHeight) override;
    void StopBackend() override;
    void DrawFrame(const CDrawList& list) override;
    bool ShowFrame() override;
    std::unique_ptr<ImageData> ReadFrame() override;

private:
    std::vector<std::uint16_t> m_pixels;
    Frame565 m_frame;
    CBlitter m_blitter;
    std::unique_ptr<IFramePresenter> m_presenter;
};
