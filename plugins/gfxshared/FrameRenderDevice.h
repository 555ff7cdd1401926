#pragma once
// What the two renderers share: everything of IRenderDevice but the drawing
// itself. Drawing calls are recorded into a draw list (positions offset by
// the origin, clipped to the viewport); at EndFrame the backend draws the list
// into the frame (640 x 480) unless it is the frame already there, and Present
// shows the frame scaled into the window (FrameLayout.h) when it is new or the
// window changed, and paces the loop. A still screen therefore costs almost
// nothing, whatever the backend.
//
// The backend (the plain software renderer, the accelerated one of each
// system) provides the protected operations below; the window's side of it
// (full screen, refresh rate, changes) is the system's IFrameWindow. Main
// thread only.

#include "plugins/gfxshared/DrawList.h"
#include "plugins/gfxshared/FramePacer.h"
#include "plugins/gfxshared/FrameWindow.h"
#include "plugins/gfxshared/RendererAssets.h"

#include "framework/devices/RenderDevice.h"

#include <atomic>
#include <memory>
#include <string>

class ImageData;

class CFrameRenderDevice : public IRenderDevice, protected IImageMaker
{
public:
    // name: the plug-in's, for log lines ("gfxplain").
    explicit CFrameRenderDevice(const char* name);
    ~CFrameRenderDevice() override;

    bool CreateDevice(int width, int height, int bitsPerPixel, HWND window, bool fullscreen,
                      IEnvironment* environment) override;
    void Release() override;
    void ReleaseResources() override;
    void OnWindowChanged() override;

    bool BeginFrame() override;
    void EndFrame() override;
    void Present(const RECT* source, const RECT* destination) override;
    // The frame drawn last, until the assets or the backend's target are lost.
    bool HoldsFrame() override { return m_started && m_frameValid; }

    bool ToggleFullscreen() override;
    bool IsFullscreen() override { return m_fullscreen; }

    // After the window changed (a mode change, a resize, an expose) this many
    // frames are shown, whatever they hold: a GL driver may take the new size
    // a frame late (Mesa does), and the first frame shown then lands in a
    // buffer of the old size, or nowhere.
    static constexpr int ShowsAfterWindowChange = 3;

    void SetViewport(const Viewport& viewport) override { m_viewport = viewport; }
    Viewport GetViewport() override { return m_viewport; }
    int GetScreenWidth() override { return m_frameWidth; }
    int GetScreenHeight() override { return m_frameHeight; }

    int CreateDefaultFont() override;
    void DrawTextLeft(int font, int x, int y, const std::string& text, std::uint32_t argb) override;
    void DrawTextCentered(int font, int x, int y, const std::string& text,
                          std::uint32_t argb) override;
    void DrawTextRight(int font, int x, int y, const std::string& text,
                       std::uint32_t argb) override;

    void FillRect(int x, int y, int width, int height, std::uint32_t argb) override;
    // blend 1: argb is the colour key, which every image got at loading (see
    // plugins/README.md); any other blend tints the section by argb.
    void DrawSection(int x, int y, const SectionInfo& section, std::uint32_t argb,
                     int blend) override;
    // Rotation and flags are not used by the program and are ignored; a
    // scale of 0 or less draws nothing.
    void DrawSectionScaled(int x, int y, const SectionInfo& section, int flags, float scaleX,
                           float scaleY, int rotation, std::uint32_t argb) override;

    bool SaveScreenshot(const std::string& path) override;

    void GetOrigin(int& x, int& y) override;
    void SetOrigin(int x, int y) override;

protected:
    // Starts on the window; false, logged, when the backend cannot.
    virtual bool StartBackend(HWND window, int frameWidth, int frameHeight) = 0;
    // Frees everything the backend made (its images are gone by then).
    virtual void StopBackend() = 0;
    // Draws the list into the frame, starting from black.
    virtual void DrawFrame(const CDrawList& list) = 0;
    // Shows the frame in the window; true when presenting waited for the
    // display's vertical blank.
    virtual bool ShowFrame() = 0;
    // The frame's pixels as an R8G8B8 image; null (logged) when they cannot be read.
    virtual std::unique_ptr<ImageData> ReadFrame() = 0;
    // Presenting has been seen not to wait for the vertical blank.
    virtual void StopWaitingForVsync() {}

    // What the backend drew the frame into is gone (a lost device): the
    // next frame is drawn and shown whatever it holds.
    void OnFrameLost() { OnWindowEvent(true); }

    const char* GetName() const { return m_name; }
    int GetFrameWidth() const { return m_frameWidth; }
    int GetFrameHeight() const { return m_frameHeight; }

private:
    enum class Align
    {
        Left,
        Centre,
        Right,
    };

    void OnWindowEvent(bool lost);
    void BuildAssets();
    void DestroyAssets();
    bool SetFullscreen(bool on);
    PixelRect Clip() const;
    const CFrameImage* ImageOf(const SectionInfo& section) const;
    void DrawText(int font, int x, int y, const std::string& text, std::uint32_t argb, Align align);
    void ResetFrameState();
    // The frame needs showing the next `count` times at least.
    void ShowNextFrames(int count);
    bool TakeShow();

    const char* m_name;
    IEnvironment* m_environment = nullptr;
    std::unique_ptr<IFrameWindow> m_window;
    bool m_started = false;
    int m_frameWidth = 640;
    int m_frameHeight = 480;

    Viewport m_viewport;
    int m_originX = 0;
    int m_originY = 0;

    CDrawList m_list;
    std::uint64_t m_drawnFingerprint = 0;
    // Set by the window's listener, which may run on another thread.
    std::atomic<bool> m_frameValid{false};
    // How many of the next Present calls show the frame, whatever it holds.
    std::atomic<int> m_showsPending{0};

    bool m_fullscreen = false;

    CFramePacer m_pacer;
    CRendererAssets m_assets;
    int m_defaultFont = 0;
    bool m_defaultFontMissing = false;
};
