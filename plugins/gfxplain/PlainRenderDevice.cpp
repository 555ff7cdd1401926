#include "plugins/gfxplain/PlainRenderDevice.h"

#include "foundation/Log.h"
#include "imaging/ImageData.h"

namespace
{
// An image kept as its A8R8G8B8 pixels, which the blitter reads.
class CPlainImage : public CFrameImage
{
public:
    explicit CPlainImage(std::unique_ptr<ImageData> pixels)
        : CFrameImage(pixels->GetWidth(), pixels->GetHeight()), m_pixels(std::move(pixels))
    {
    }
    const ImageData& Pixels() const { return *m_pixels; }

private:
    std::unique_ptr<ImageData> m_pixels;
};
} // namespace

CPlainRenderDevice::CPlainRenderDevice() : CFrameRenderDevice("gfxplain") {}

CPlainRenderDevice::~CPlainRenderDevice()
{
    static_cast<void>(m_presenter.release());
}

std::unique_ptr<CFrameImage> CPlainRenderDevice::MakeImage(std::unique_ptr<ImageData> argb)
{
    if (argb == nullptr || argb->GetFormat() != IF_A8R8G8B8 || argb->GetData() == nullptr)
        return nullptr;
    return std::make_unique<CPlainImage>(std::move(argb));
}

bool CPlainRenderDevice::StartBackend(HWND window, int frameWidth, int frameHeight)
{
    m_presenter = OpenFramePresenter(window, GetName());
    if (m_presenter == nullptr)
        return false;
    m_pixels.assign(static_cast<std::size_t>(frameWidth) * frameHeight, 0);
    m_frame = Frame565{m_pixels.data(), frameWidth, frameHeight, frameWidth};
    return true;
}

void CPlainRenderDevice::StopBackend()
{
    m_presenter.reset();
    m_pixels = std::vector<std::uint16_t>();
    m_frame = Frame565{};
}

void CPlainRenderDevice::DrawFrame(const CDrawList& list)
{
    // Most frames begin by filling the whole frame; the rest begin from black.
    const std::vector<DrawCommand>& commands = list.Commands();
    const bool covered = !commands.empty() && commands.front().kind == DrawCommand::Kind::Fill &&
                         (commands.front().argb >> 24) == 255 &&
                         commands.front().area.w == m_frame.width &&
                         commands.front().area.h == m_frame.height;
    if (!covered)
        std::fill(m_pixels.begin(), m_pixels.end(), 0);
    for (const DrawCommand& command : list.Commands())
    {
        if (command.kind == DrawCommand::Kind::Fill)
            FillArea(m_frame, command.area, command.argb);
        else
            BlitImage(m_frame, command.clip,
                      static_cast<const CPlainImage*>(command.image)->Pixels(), command.source,
                      command.target, command.argb, m_blitScratch);
    }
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
