#pragma once
// The accelerated renderer on Windows: Direct3D 8, from d3d8.dll, loaded when
// the renderer starts (there is no import library for it). A windowed device
// draws the frame into a 640 x 480 render-target texture and scales that into
// a back buffer the size of the window's client area, presenting in step with
// the display where it can. Where no Direct3D 8 device can be made (no
// d3d8.dll, no hardware device, no render-target textures, no textures with
// alpha), CreateDevice refuses and the program falls back to the plain
// renderer.
//
// A lost device (another program took the display, a mode change, the
// screen locked) is reset once Direct3D allows it; until then frames are
// skipped and the pacer's sleep keeps the loop from spinning, and the next
// frame after the reset is drawn afresh.

#include "plugins/gfxd3d/win32/QuadBatch.h"
#include "plugins/gfxd3d/win32/TextureImage.h"
#include "plugins/gfxshared/FrameRenderDevice.h"

#include <d3d8.h>

#include <memory>

class CDirect3DRenderDevice : public CFrameRenderDevice
{
public:
    CDirect3DRenderDevice();
    // Releases no COM object: that is Release's job. Ending with the library
    // still started means the program never called it, and Direct3D must
    // not be called from DllMain (the loader's lock), so what is left is
    // left to the process's end.
    ~CDirect3DRenderDevice() override;

protected:
    std::unique_ptr<CFrameImage> MakeImage(std::unique_ptr<ImageData> argb) override;
    bool StartBackend(HWND window, int frameWidth, int frameHeight) override;
    void StopBackend() override;
    void DrawFrame(const CDrawList& list) override;
    bool ShowFrame() override;
    std::unique_ptr<ImageData> ReadFrame() override;
    void StopWaitingForVsync() override;

private:
    bool OpenDirect3D();
    bool ChooseFormats();
    bool CreateDirect3DDevice();
    bool MakeFrameTarget();
    // Whether the device can draw now, after resetting it if it waits for that.
    bool IsDeviceReady();
    // Resets the device to the window's client size and the display's format.
    bool ResetDevice();
    void FillPresentation(D3DPRESENT_PARAMETERS& presentation) const;
    void ClientSize(int& width, int& height) const;

    HWND m_window = nullptr;
    HMODULE m_library = nullptr;
    IDirect3D8* m_direct3D = nullptr;
    IDirect3DDevice8* m_device = nullptr;
    QuadTexture m_frame; // the render target, in the default pool, and its size in texels
    D3DPRESENT_PARAMETERS m_presentation{};
    D3DFORMAT m_frameFormat = D3DFMT_UNKNOWN;
    TextureRules m_textureRules;
    std::unique_ptr<CQuadBatch> m_batch;
    bool m_vsync = true;
    // The frame texture holds the last frame drawn (false after a reset).
    bool m_frameDrawn = false;
    bool m_lostLogged = false;
    // Shared with the images: whether their textures may still be released.
    std::shared_ptr<bool> m_releasable = std::make_shared<bool>(true);
};
