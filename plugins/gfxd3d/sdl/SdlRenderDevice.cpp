/*
 * Draws the game's frame with an SDL renderer on the GPU, in two stages. StartBackend makes the
 * renderer and a target texture of the frame's size; DrawFrame plays a draw list into that
 * texture, and ShowFrame scales it into the window and presents it. Because the finished frame
 * stays in the texture, ReadFrame can fetch it apart from what the window shows. MakeImage
 * supplies the textures that the draw list's image commands refer to, and they live no longer than
 * the renderer.
 */
#include "plugins/gfxd3d/sdl/SdlRenderDevice.h"

#include "plugins/gfxd3d/AcceleratedRenderer.h"

#include "plugins/gfxshared/FrameLayout.h"

#include "foundation/Log.h"
#include "imaging/ImageData.h"
#include "platform/SdlWindow.h"

namespace
{
// An image as a texture of the renderer; the pixels stay on the GPU only.
class CTextureImage : public CFrameImage
{
public:
    // Takes over the texture and destroys it with the image. SDL_DestroyRenderer frees its
    // textures as well, so images have to be gone before StopBackend runs, or the destructor would
    // be handed a dead pointer.
    CTextureImage(int width, int height, SDL_Texture* texture)
        : CFrameImage(width, height), m_texture(texture)
    {
    }
    ~CTextureImage() override { SDL_DestroyTexture(m_texture); }
    SDL_Texture* Texture() const { return m_texture; }

private:
    SDL_Texture* m_texture;
};

// Textures are sampled at the nearest texel: pixel art stays sharp.
void MakeSharp(SDL_Texture* texture)
{
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
}

SDL_Rect ToSdl(const PixelRect& rect)
{
    return SDL_Rect{rect.x, rect.y, rect.w, rect.h};
}
} // namespace

CSdlRenderDevice::CSdlRenderDevice() : CFrameRenderDevice("gfxd3d") {}

IRenderDevice& GetAcceleratedRenderer()
{
    static CSdlRenderDevice device;
    return device;
}

bool CSdlRenderDevice::StartBackend(HWND shown, int frameWidth, int frameHeight)
{
    SDL_Window* window = GetSdlWindow(shown);
    // A window can have one SDL renderer only. This return comes before anything is made, so the
    // renderer found here, which belongs to someone else, is left alone.
    if (SDL_GetRenderer(window) != nullptr)
    {
        LogError("%s: the window is drawn on by an SDL renderer already", GetName());
        return false;
    }
    const Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    // Asked for with vsync first and, if that fails, without it: pacing can be done by the clock,
    // but acceleration and target textures are required in both tries.
    m_renderer = SDL_CreateRenderer(window, -1, flags | SDL_RENDERER_PRESENTVSYNC);
    if (m_renderer == nullptr)
        m_renderer = SDL_CreateRenderer(window, -1, flags);
    SDL_RendererInfo info{};
    if (m_renderer == nullptr || SDL_GetRendererInfo(m_renderer, &info) != 0 ||
        (info.flags & SDL_RENDERER_ACCELERATED) == 0)
    {
        LogMessage("%s: no accelerated renderer here (%s); the plain renderer can take over",
                   GetName(), m_renderer == nullptr ? SDL_GetError() : "SDL offers software only");
        StopBackend();
        return false;
    }
    // Taken from the renderer as made, not from the flags asked for, since ShowFrame's answer to
    // its caller rests on it.
    m_vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    m_maxTextureWidth = info.max_texture_width;
    m_maxTextureHeight = info.max_texture_height;
    m_target = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                 frameWidth, frameHeight);
    if (m_target == nullptr)
    {
        LogMessage("%s: the %s renderer cannot draw into a texture (%s)", GetName(), info.name,
                   SDL_GetError());
        StopBackend();
        return false;
    }
    // This decides how ShowFrame's scaling of the whole frame looks; the images have their own
    // setting.
    MakeSharp(m_target);
    LogMessage("%s: drawing with SDL's %s renderer%s", GetName(), info.name,
               m_vsync ? ", in step with the display" : "");
    return true;
}

void CSdlRenderDevice::StopBackend()
{
    // Destroying the renderer hands the window back to its plain drawing.
    if (m_renderer != nullptr)
        SDL_DestroyRenderer(m_renderer);
    m_renderer = nullptr;
    // Only forgotten, not destroyed: the texture went with its renderer.
    m_target = nullptr;
    m_vsync = false;
}

std::unique_ptr<CFrameImage> CSdlRenderDevice::MakeImage(std::unique_ptr<ImageData> argb)
{
    // Without a renderer, so before StartBackend or after StopBackend, no image can be made. The
    // pixels belong to this call and are freed when it returns, whatever the outcome.
    if (m_renderer == nullptr || argb == nullptr || argb->GetFormat() != IF_A8R8G8B8 ||
        argb->GetData() == nullptr)
        return nullptr;
    const int width = argb->GetWidth();
    const int height = argb->GetHeight();
    // A limit of 0 means SDL names none, and the size is then left for SDL_CreateTexture to judge.
    if ((m_maxTextureWidth > 0 && width > m_maxTextureWidth) ||
        (m_maxTextureHeight > 0 && height > m_maxTextureHeight))
    {
        LogWarning("%s: an image of %d x %d is larger than the GPU's textures (%d x %d)", GetName(),
                   width, height, m_maxTextureWidth, m_maxTextureHeight);
        return nullptr;
    }
    // A8R8G8B8 bytes (blue, green, red, alpha) are SDL's ARGB8888 on this
    // little-endian machine.
    SDL_Texture* texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STATIC, width, height);
    if (texture == nullptr ||
        SDL_UpdateTexture(texture, nullptr, argb->GetData(), argb->GetPitch()) != 0)
    {
        // Logged before the clean-up, as SDL_DestroyTexture may replace the error text, which it
        // does when the texture is null.
        LogWarning("%s: a texture of %d x %d could not be made: %s", GetName(), width, height,
                   SDL_GetError());
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    MakeSharp(texture);
    return std::make_unique<CTextureImage>(width, height, texture);
}

void CSdlRenderDevice::DrawFrame(const CDrawList& list)
{
    SDL_SetRenderTarget(m_renderer, m_target);
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    // Opaque black over the whole target, so nothing of the previous frame shows through where the
    // list draws nothing.
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    PixelRect clip;
    for (const DrawCommand& command : list.Commands())
    {
        // The clip is a state of the renderer, so it is set again only when a command's rectangle
        // differs from the last one.
        if (!SamePixelRect(clip, command.clip))
        {
            clip = command.clip;
            const SDL_Rect sdlClip = ToSdl(clip);
            SDL_RenderSetClipRect(m_renderer, &sdlClip);
        }
        // The colour is packed as alpha, red, green, blue from the top byte down, and each cast
        // keeps the low 8 bits: 0x80FF4000 gives a = 0x80, r = 0xFF, g = 0x40, b = 0.
        const Uint8 a = static_cast<Uint8>(command.argb >> 24);
        const Uint8 r = static_cast<Uint8>(command.argb >> 16);
        const Uint8 g = static_cast<Uint8>(command.argb >> 8);
        const Uint8 b = static_cast<Uint8>(command.argb);
        if (command.kind == DrawCommand::Kind::Fill)
        {
            SDL_SetRenderDrawColor(m_renderer, r, g, b, a);
            const SDL_Rect area = ToSdl(command.area);
            SDL_RenderFillRect(m_renderer, &area);
            continue;
        }
        // The cast is unchecked: an image in the list must come from this device's MakeImage, not
        // from another renderer's.
        SDL_Texture* texture = static_cast<const CTextureImage*>(command.image)->Texture();
        // The tint and alpha stay with the texture after the copy, so they are set for every
        // command; otherwise an image drawn twice would keep the colour of its first use.
        SDL_SetTextureColorMod(texture, r, g, b);
        SDL_SetTextureAlphaMod(texture, a);
        const SDL_Rect source = ToSdl(command.source);
        const SDL_FRect target{command.target.x, command.target.y, command.target.w,
                               command.target.h};
        SDL_RenderCopyF(m_renderer, texture, &source, &target);
    }
    // Back to the window, where ShowFrame expects to draw.
    SDL_SetRenderTarget(m_renderer, nullptr);
}

bool CSdlRenderDevice::ShowFrame()
{
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(m_renderer, &width, &height);
    const FrameArea shown = FitFrame(GetFrameWidth(), GetFrameHeight(), width, height);
    const SDL_Rect to{shown.x, shown.y, shown.width, shown.height};
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    // The window is cleared first because the fitted frame need not cover it; what lies outside is
    // black instead of left over from earlier frames.
    SDL_RenderClear(m_renderer);
    SDL_RenderCopy(m_renderer, m_target, nullptr, &to);
    SDL_RenderPresent(m_renderer);
    // True tells the caller that presenting is in step with the display; after StopWaitingForVsync
    // it is false.
    return m_vsync;
}

std::unique_ptr<ImageData> CSdlRenderDevice::ReadFrame()
{
    auto image = std::make_unique<ImageData>();
    if (!image->CreateData(GetFrameWidth(), GetFrameHeight(), IF_R8G8B8))
        return nullptr;
    // R8G8B8 bytes are blue, green, red: SDL's BGR24.
    const SDL_Rect all{0, 0, GetFrameWidth(), GetFrameHeight()};
    // SDL reads from the current target, so the frame's texture is made that for the read. The
    // window would give the scaled picture, and its contents are not dependable after a present.
    // The target is put back before the result is looked at, so a failed read leaves it right too.
    SDL_SetRenderTarget(m_renderer, m_target);
    const int read = SDL_RenderReadPixels(m_renderer, &all, SDL_PIXELFORMAT_BGR24, image->GetData(),
                                          image->GetPitch());
    SDL_SetRenderTarget(m_renderer, nullptr);
    if (read != 0)
    {
        LogWarning("%s: the frame could not be read back: %s", GetName(), SDL_GetError());
        return nullptr;
    }
    return image;
}

void CSdlRenderDevice::StopWaitingForVsync()
{
    // The sleep paces from now on; vsync on top of it could halve the rate.
    SDL_RenderSetVSync(m_renderer, 0);
    m_vsync = false;
    LogMessage("%s: the display does not pace presenting; pacing by the clock", GetName());
}
