/*
 * Ties together a frame kept in ordinary memory, the blitter that draws into it and the presenter
 * that puts it in the window. StartBackend comes first, since drawing, showing and reading back
 * all work on the frame it sets up, and StopBackend takes everything down again.
 */
#include "plugins/gfxplain/PlainRenderDevice.h"

#include "plugins/gfxplain/raster/PlainImage.h"

#include "foundation/Log.h"
#include "imaging/ImageData.h"

CPlainRenderDevice::CPlainRenderDevice() : CFrameRenderDevice("gfxplain") {}

CPlainRenderDevice::~CPlainRenderDevice()
{
    static_cast<void>(m_presenter.release());
}

std::unique_ptr<CFrameImage> CPlainRenderDevice::MakeImage(std::unique_ptr<ImageData> argb)
{
    if (argb == nullptr || argb->GetFormat() != IF_A8R8G8B8 || argb->GetData() == nullptr)
        return nullptr;
    return std::make_unique<CPlainImage>(*argb);
}

bool CPlainRenderDevice::StartBackend(HWND window, int frameWidth, int frameHeight)
{
    m_presenter = OpenFramePresenter(window, GetName());
    if (m_presenter == nullptr)
        return false;
    m_pixels.assign(static_cast<std::size_t>(frameWidth) * frameHeight, 0);
    // The frame only borrows the vector's memory, and the blitter keeps its own copy of that
    // pointer, so any resizing of m_pixels must be followed by a new m_frame and SetFrame.
    m_frame = Frame565{m_pixels.data(), frameWidth, frameHeight, frameWidth};
    m_blitter.SetFrame(m_frame);
    return true;
}

void CPlainRenderDevice::StopBackend()
{
    m_blitter.Forget();
    m_presenter.reset();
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
    m_presenter->Show(m_frame);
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
