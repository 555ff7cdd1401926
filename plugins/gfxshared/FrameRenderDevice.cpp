/*
 * Turns drawing calls into a draw list and decides when the backend has to draw or show anything.
 * BeginFrame empties m_list, the drawing methods add to it, and EndFrame has it drawn only if its
 * fingerprint differs from the last one drawn or that frame is no longer valid. Present shows the
 * frame while m_showsPending is above zero and lets m_pacer sleep as needed. CreateDevice opens
 * the window, starts the backend and builds the assets, in that order; until it has set m_started,
 * the frame calls do nothing.
 */
#include "plugins/gfxshared/FrameRenderDevice.h"

#include "plugins/gfxshared/ImageFiles.h"
#include "plugins/gfxshared/SectionAnchor.h"

#include "assets/AssetLoader.h"
#include "foundation/DataChunk.h"
#include "foundation/Log.h"
#include "framework/ServiceNames.h"
#include "imaging/ImageData.h"
#include "imaging/ImageLoader.h"

namespace
{
// The console's font: the program's own copy of DejaVu Sans, else Debian's,
// ringed in black because the console writes straight over the game.
constexpr int DefaultFontSize = 11;
constexpr int DefaultFontOutline = 1;
const char* const DefaultFontFile = "fonts/DejaVuSans.ttf";
const char* const SystemDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const GuiFontName = "GUI.Default";
} // namespace

CFrameRenderDevice::CFrameRenderDevice(const char* name) : m_name(name), m_assets(name) {}

CFrameRenderDevice::~CFrameRenderDevice() = default;

bool CFrameRenderDevice::CreateDevice(int width, int height, int bitsPerPixel, HWND window,
                                      bool fullscreen, IEnvironment* environment)
{
    Release();
    m_environment = environment != nullptr ? environment : GetEnvironment();
    m_window =
        OpenFrameWindow(window, m_name, *m_environment, [this](bool lost) { OnWindowEvent(lost); });
    if (m_window == nullptr)
        return false;
    // Checked after the window is opened, so a failure here has to close it by hand: Release would
    // do nothing yet, as m_started is false.
    if (width <= 0 || height <= 0)
    {
        LogError("%s: a drawing surface of %d x %d pixels cannot be made", m_name, width, height);
        m_window.reset();
        return false;
    }
    m_frameWidth = width;
    m_frameHeight = height;
    if (!StartBackend(window, width, height))
    {
        m_window.reset();
        return false;
    }
    // Set before BuildAssets, because CreateDefaultFont makes no font until then.
    m_started = true;
    m_viewport = Viewport{0, 0, width, height, 0.0f, 1.0f};
    m_originX = m_originY = 0;
    ResetFrameState();
    m_pacer.SetRefreshRate(m_window->GetRefreshRate());
    BuildAssets();
    if (fullscreen)
        SetFullscreen(true);
    return true;
}

void CFrameRenderDevice::Release()
{
    if (!m_started)
        return;
    // Assets go while the backend they were built on still runs.
    DestroyAssets();
    // The next renderer, or the window's own drawing, starts from a window.
    SetFullscreen(false);
    m_window.reset();
    StopBackend();
    m_started = false;
    m_list.Clear();
    m_defaultFontMissing = false;
}

void CFrameRenderDevice::ReleaseResources()
{
    DestroyAssets();
}

// Forces the next EndFrame to draw, whatever the fingerprint: a new image may lie at the address
// of a destroyed one and hash the same.
void CFrameRenderDevice::ResetFrameState()
{
    m_list.Clear();
    m_frameValid = false;
    ShowNextFrames(1);
}

// Raises the number of pending shows to at least `count` and never lowers it: for a count of 1, 0
// becomes 1 and 3 stays 3. A failed exchange reloads pending, so a change made meanwhile by
// another thread is not lost.
void CFrameRenderDevice::ShowNextFrames(int count)
{
    int pending = m_showsPending.load();
    while (pending < count && !m_showsPending.compare_exchange_weak(pending, count))
    {
    }
}

// Takes one pending show, if there is one. After a successful exchange pending still holds the old
// value, so going from 1 to 0 returns true; finding 0 returns false.
bool CFrameRenderDevice::TakeShow()
{
    int pending = m_showsPending.load();
    while (pending > 0 && !m_showsPending.compare_exchange_weak(pending, pending - 1))
    {
    }
    return pending > 0;
}

void CFrameRenderDevice::BuildAssets()
{
    auto* loader = FindService<CAssetLoader>(ServiceName::AssetLoader, m_environment);
    if (loader == nullptr)
    {
        LogWarning("%s: there is no AssetLoader; no images, sections or fonts are built", m_name);
        return;
    }
    m_assets.Build(*loader, FindService<CImageLoader>(ServiceName::ImageLoader, m_environment),
                   *this);
    if (IService* gui = m_environment->GetService(ServiceName::Gui))
        gui->Notify(NotifyTopic::AssetsLoaded, loader);
}

void CFrameRenderDevice::DestroyAssets()
{
    m_assets.Destroy(FindService<CAssetLoader>(ServiceName::AssetLoader, m_environment));
    // The number belonged to a font that is gone; CreateDefaultFont loads it anew when asked.
    m_defaultFont = 0;
    // The list may name images that are gone now.
    ResetFrameState();
}

// A lost picture has to be drawn again by the next EndFrame; otherwise showing the drawn one again
// will do.
void CFrameRenderDevice::OnWindowEvent(bool lost)
{
    if (lost)
        m_frameValid = false;
    ShowNextFrames(ShowsAfterWindowChange);
}

void CFrameRenderDevice::OnWindowChanged()
{
    if (!m_started)
        return;
    ShowNextFrames(ShowsAfterWindowChange);
    // The window may have moved to another display.
    m_pacer.SetRefreshRate(m_window->GetRefreshRate());
}

bool CFrameRenderDevice::BeginFrame()
{
    if (!m_started)
        return false;
    if (!m_window->IsShowing())
    {
        // Without this sleep the main loop would spin while the window is hidden.
        m_pacer.Idle();
        return false;
    }
    m_list.Clear();
    return true;
}

void CFrameRenderDevice::EndFrame()
{
    if (!m_started)
        return;
    // An unchanged list asks for no show either, so Present only sleeps unless something else left
    // shows pending.
    if (m_frameValid && m_list.Fingerprint() == m_drawnFingerprint)
        return;
    DrawFrame(m_list);
    m_drawnFingerprint = m_list.Fingerprint();
    m_frameValid = true;
    ShowNextFrames(1);
}

void CFrameRenderDevice::Present(const RECT*, const RECT*)
{
    if (!m_started)
        return;
    // A still screen is presented without BeginFrame: a hidden window is
    // shown nothing (some drivers block presenting to one) until it is back.
    if (!m_window->IsShowing())
    {
        m_pacer.Idle();
        return;
    }
    // ShowFrame runs only if a show was pending. With none, FrameDone gets false and sleeps until
    // the next tick; at 60 Hz these are about 16.7 ms apart.
    const bool waitedForVsync = TakeShow() && ShowFrame();
    m_pacer.FrameDone(waitedForVsync);
    // FrameDone may just have found that vsync does not pace; from then on the pacer's own sleep
    // does.
    if (waitedForVsync && m_pacer.IsVsyncIgnored())
        StopWaitingForVsync();
}

bool CFrameRenderDevice::ToggleFullscreen()
{
    return SetFullscreen(!m_fullscreen);
}

bool CFrameRenderDevice::SetFullscreen(bool on)
{
    if (m_window == nullptr)
        return false;
    if (on == m_fullscreen)
        return true;
    if (!m_window->SetFullscreen(on))
        return false;
    m_fullscreen = on;
    ShowNextFrames(ShowsAfterWindowChange);
    return true;
}

PixelRect CFrameRenderDevice::Clip() const
{
    // A viewport reaching past the frame is cut: one at x = -10 and 100 wide leaves 0 to 90. The
    // origin shifts what is drawn, not this clip.
    const PixelRect frame{0, 0, m_frameWidth, m_frameHeight};
    const PixelRect wanted{m_viewport.x, m_viewport.y, m_viewport.width, m_viewport.height};
    PixelRect clip;
    IntersectPixelRects(frame, wanted, clip);
    return clip;
}

void CFrameRenderDevice::GetOrigin(int& x, int& y)
{
    x = m_originX;
    y = m_originY;
}

void CFrameRenderDevice::SetOrigin(int x, int y)
{
    m_originX = x;
    m_originY = y;
}

void CFrameRenderDevice::FillRect(int x, int y, int width, int height, std::uint32_t argb)
{
    m_list.Fill(Clip(), PixelRect{x + m_originX, y + m_originY, width, height}, argb);
}

const CFrameImage* CFrameRenderDevice::ImageOf(const SectionInfo& section) const
{
    // Owns comes before the cast: only an image held by this device's assets is known to be a
    // CFrameImage.
    if (section.image == nullptr || !m_assets.Owns(section.image))
        return nullptr;
    const auto* image = static_cast<const CFrameImage*>(section.image);
    // Subtracting avoids the overflow that x + width could run into. In an image 64 wide a section
    // 32 wide may start at 32 at most; one starting at 33 is not drawn.
    if (section.width <= 0 || section.height <= 0 || section.x < 0 || section.y < 0 ||
        section.x > image->GetWidth() - section.width ||
        section.y > image->GetHeight() - section.height)
        return nullptr;
    return image;
}

void CFrameRenderDevice::DrawSection(int x, int y, const SectionInfo& section, std::uint32_t argb,
                                     int blend)
{
    const CFrameImage* image = ImageOf(section);
    if (image == nullptr)
        return;
    const PixelRect source{section.x, section.y, section.width, section.height};
    const PixelRectF target{static_cast<float>(x + m_originX - AnchorX(section)),
                            static_cast<float>(y + m_originY - AnchorY(section)),
                            static_cast<float>(section.width), static_cast<float>(section.height)};
    // With blend 1 argb is ignored altogether, its alpha too, so a fully transparent argb still
    // draws the section.
    m_list.Blit(Clip(), *image, source, target, blend == 1 ? CDrawList::NoTint : argb);
}

void CFrameRenderDevice::DrawSectionScaled(int x, int y, const SectionInfo& section, int,
                                           float scaleX, float scaleY, int, std::uint32_t argb)
{
    const CFrameImage* image = ImageOf(section);
    if (image == nullptr || !(scaleX > 0.0f) || !(scaleY > 0.0f))
        return;
    const float width = static_cast<float>(section.width) * scaleX;
    const float height = static_cast<float>(section.height) * scaleY;
    const PixelRect source{section.x, section.y, section.width, section.height};
    // The point is the centre here, and the section's anchor is not used: 32 pixels scaled by 1.5
    // are 48 wide, so x = 100 with origin 0 gives 76 to 124.
    const PixelRectF target{static_cast<float>(x + m_originX) - width / 2.0f,
                            static_cast<float>(y + m_originY) - height / 2.0f, width, height};
    m_list.Blit(Clip(), *image, source, target, argb);
}

void CFrameRenderDevice::DrawText(int font, int x, int y, const std::string& text,
                                  std::uint32_t argb, Align align)
{
    const CGlyphFont* glyphs = m_assets.GetFont(font);
    if (glyphs == nullptr || glyphs->GetImage() == nullptr)
        return;
    int left = x;
    if (align != Align::Left)
    {
        const int width = glyphs->MeasureWidth(text);
        // Halving rounds down: text 33 wide centred on 100 starts at 84.
        left -= align == Align::Centre ? width / 2 : width;
    }
    const PixelRect clip = Clip();
    const CFrameImage& atlas = *glyphs->GetImage();
    glyphs->Layout(text, left + m_originX, y + m_originY,
                   [&](const CGlyphFont::Glyph& glyph, int glyphX, int glyphY)
                   {
                       const PixelRectF target{
                           static_cast<float>(glyphX), static_cast<float>(glyphY),
                           static_cast<float>(glyph.atlas.w), static_cast<float>(glyph.atlas.h)};
                       m_list.Blit(clip, atlas, glyph.atlas, target, argb);
                   });
}

void CFrameRenderDevice::DrawTextLeft(int font, int x, int y, const std::string& text,
                                      std::uint32_t argb)
{
    DrawText(font, x, y, text, argb, Align::Left);
}

void CFrameRenderDevice::DrawTextCentered(int font, int x, int y, const std::string& text,
                                          std::uint32_t argb)
{
    DrawText(font, x, y, text, argb, Align::Centre);
}

void CFrameRenderDevice::DrawTextRight(int font, int x, int y, const std::string& text,
                                       std::uint32_t argb)
{
    DrawText(font, x, y, text, argb, Align::Right);
}

int CFrameRenderDevice::CreateDefaultFont()
{
    if (!m_started || m_defaultFont != 0)
        return m_defaultFont;
    for (const char* path : {DefaultFontFile, SystemDefaultFont})
    {
        // An absent or empty file is passed over before LoadFont is tried, and one that cannot be
        // loaded leads on to the next path.
        if (ReadFileToBuffer(ResolveAssetPath(path).c_str()).IsEmpty())
            continue;
        if (std::unique_ptr<CGlyphFont> font =
                m_assets.LoadFont("(default)", path, DefaultFontSize, DefaultFontOutline, *this))
        {
            m_defaultFont = m_assets.AddFont(std::move(font));
            return m_defaultFont;
        }
    }
    // Without DejaVu the GUI's own font will do.
    auto* loader = FindService<CAssetLoader>(ServiceName::AssetLoader, m_environment);
    // Null if the loader, the asset or the expected type is missing. This number is not kept in
    // m_defaultFont, so the next call looks for DejaVu again.
    if (const auto* gui = loader != nullptr ? dynamic_cast<const CFontAsset*>(
                                                  loader->GetAsset(ASSET_FONT, GuiFontName))
                                            : nullptr)
        return gui->m_font;
    if (!m_defaultFontMissing)
        LogWarning("%s: no default font: neither %s nor %s could be used, nor a font %s", m_name,
                   DefaultFontFile, SystemDefaultFont, GuiFontName);
    // Keeps a caller that asks repeatedly from filling the log; Release allows the warning again.
    m_defaultFontMissing = true;
    return 0;
}

bool CFrameRenderDevice::SaveScreenshot(const std::string& path)
{
    if (!m_started)
        return false;
    auto* formats = FindService<CImageLoader>(ServiceName::ImageLoader, m_environment);
    if (formats == nullptr)
    {
        LogWarning("%s: no screenshot: there is no ImageLoader to write %s", m_name, path.c_str());
        return false;
    }
    // Read back only once there is something to write it with.
    std::unique_ptr<ImageData> frame = ReadFrame();
    if (frame == nullptr)
        return false;
    // Where the file cannot be written whole, the caller chooses another place.
    return WriteImageFile(*formats, path, *frame);
}
