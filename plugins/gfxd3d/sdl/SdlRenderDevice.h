#pragma once
// The accelerated renderer on SDL: an SDL_Renderer on the GPU (OpenGL or OpenGL ES,
// whatever SDL picks) draws the frame into a 640 x 480 target texture and
// scales that into the window, waiting for the vertical blank where the
// display offers it. Where SDL offers no accelerated renderer, CreateDevice
// refuses and the program falls back to the plain renderer.

#include "plugins/gfxshared/FrameRenderDevice.h"

#include <SDL.h>

class CSdlRenderDevice : public CFrameRenderDevice
{
public:
    CSdlRenderDevice();

protected:
    std::unique_ptr<CFrameImage> MakeImage(std::unique_ptr<ImageData> argb) override;
    bool StartBackend(HWND window, int frameWidth, int frameHeight) override;
    void StopBackend() override;
    void DrawFrame(const CDrawList& list) override;
    bool ShowFrame() override;
    std::unique_ptr<ImageData> ReadFrame() override;
    void StopWaitingForVsync() override;

private:
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_target = nullptr;
    bool m_vsync = false;
    int m_maxTextureWidth = 0;
    int m_maxTextureHeight = 0;
};
