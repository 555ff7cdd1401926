#include "plugins/gfxplain/PlainRenderDevice.h"

#include "plugins/gfxplain/raster/PlainImage.h"

#include "foundation/Log.h"
#include "imaging/ImageData.h"

CPlainRenderDevice::CPlainRenderDevice() : CFrameRenderDevice("gfxplain") {}

std::unique_ptr<CFrameImage> CPlainRenderDevice::MakeImage(std::unique_ptr<ImageData> argb)
{
    if (argb == nullptr || argb->GetFormat() != IF_A8R8G8B8 || argb->GetData() == nullptr)
        return nullptr;
    return std::make_unique<CPlainImage>(*argb);
}

bool CPlainRenderDevice::StartBackend(SDL_Window* window, int frameWidth, int frameHeight)
{
    if (SDL_GetRenderer(window) != nullptr)
    {
        LogError("%s: the window is drawn on by an SDL renderer already", GetName());
        return false;
    }
    if (SDL_GetWindowSurface(window) == nullptr)
    {
        LogError("%s: the window's surface cannot be drawn on: %s", GetName(), SDL_GetError());
        return false;
    }
    m_pixels.assign(static_cast<std::size_t>(frameWidth) * frameHeight, 0);
    m_frame = Frame565{m_pixels.data(), frameWidth, frameHeight, frameWidth};
    m_blitter.SetFrame(m_frame);
    return true;
}

void CPlainRenderDevice::StopBackend()
{
    m_blitter.Forget();
    m_pixels = std::vector<std::uint16_t>();
    m_frame = Frame565{};
    m_blitter.SetFrame(m_frame);
}

void CPlainRenderDevice::DrawFrame(const CDrawList& list)
{
    m_blitter.DrawFrame(list);
}

bool CPlainRenderDevice::ShowFrame()
{
    // SDL makes a new surface after a resize, so it is asked for every time.
    SDL_Surface* surface = SDL_GetWindowSurface(GetWindow());
    if (surface == nullptr)
        return false;
    ShowOnSurface(m_frame, surface, FitFrame(m_frame.width, m_frame.height, surface->w, surface->h),
                  m_showScratch);
    SDL_UpdateWindowSurface(GetWindow());
    return false;
}

std::unique_ptr<ImageData> CPlainRenderDevice::ReadFrame()
{
    auto image = std::make_unique<ImageData>();
    if (!image->CreateData(m_frame.width, m_frame.height, IF_R8G8B8))
        return nullptr;
    CopyTo888(m_frame, *image);
    return image;
}
