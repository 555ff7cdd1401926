#pragma once
/// \file
/// The renderer plug-in's device, handed over by the library's GetInterface
/// and registered as the service "Renderer". Colours are 32-bit ARGB;
/// positions and sizes are pixels of the drawing surface, x to the right, y
/// downwards. Per frame: BeginFrame, drawing, EndFrame, Present. CreateDevice
/// comes first, Release last. The renderer builds the image, section and font
/// assets for the asset loader (found through the environment given to
/// CreateDevice) and destroys them again before the loader releases its
/// assets at shutdown.

#include "framework/Environment.h"

#include "platform/Window.h"

#include <cstdint>
#include <string>

struct SectionInfo;

struct Viewport
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    float minDepth = 0.0f;
    float maxDepth = 1.0f;
};

class IRenderDevice : public IService
{
public:
    /// false makes the program drop the plug-in again.
    virtual bool CreateDevice(int width, int height, int bitsPerPixel, HWND window, bool fullscreen,
                              IEnvironment* environment) = 0;
    /// Shuts the device down; its library is freed next.
    virtual void Release() = 0;
    /// Called once at shutdown, before Release.
    virtual void ReleaseResources() = 0;
    /// After each resize or move of the window; fonts made by
    /// CreateDefaultFont must be made again afterwards.
    virtual void OnWindowChanged() = 0;

    /// false skips the frame: nothing may be drawn.
    virtual bool BeginFrame() = 0;
    virtual void EndFrame() = 0;
    /// Shows the frame; the program passes two nulls (the whole frame).
    virtual void Present(const RECT* source, const RECT* destination) = 0;
    /// Whether the frame drawn last is still there for Present to show again
    /// without BeginFrame, drawing and EndFrame first; the program then skips
    /// drawing a still screen. A device that cannot keep its frame (or has
    /// lost it) answers false and is drawn every frame.
    virtual bool HoldsFrame() { return false; }

    virtual bool ToggleFullscreen() = 0;
    virtual bool IsFullscreen() = 0;

    /// Drawing is clipped to the viewport.
    virtual void SetViewport(const Viewport& viewport) = 0;
    virtual Viewport GetViewport() = 0;
    virtual int GetScreenWidth() = 0;
    virtual int GetScreenHeight() = 0;

    /// A font handle, 0 while none could be made yet.
    virtual int CreateDefaultFont() = 0;
    /// One line of text whose left edge, centre or right edge is at x and whose top is at y.
    virtual void DrawTextLeft(int font, int x, int y, const std::string& text,
                              std::uint32_t argb) = 0;
    virtual void DrawTextCentered(int font, int x, int y, const std::string& text,
                                  std::uint32_t argb) = 0;
    virtual void DrawTextRight(int font, int x, int y, const std::string& text,
                               std::uint32_t argb) = 0;

    virtual void FillRect(int x, int y, int width, int height, std::uint32_t argb) = 0;
    /// The section at (x, y), less the section's drawing anchor. blend 1:
    /// argb is the colour key (the game passes 0xFFFF00FF, magenta), whose
    /// pixels stay transparent; it is not a tint.
    virtual void DrawSection(int x, int y, const SectionInfo& section, std::uint32_t argb,
                             int blend) = 0;
    /// The section centred on (x, y), scaled, and tinted by argb (each colour
    /// channel multiplied by argb's); the program passes 0 for flags and
    /// rotation.
    virtual void DrawSectionScaled(int x, int y, const SectionInfo& section, int flags,
                                   float scaleX, float scaleY, int rotation,
                                   std::uint32_t argb) = 0;

    /// Writes the current frame to the file (the program names it shotN.tga);
    /// false when the whole file could not be written there (the program then
    /// tries another folder).
    virtual bool SaveScreenshot(const std::string& path) = 0;

    /// An offset added to the positions of everything drawn (the GUI moves it
    /// around its drawing).
    virtual void GetOrigin(int& x, int& y) = 0;
    virtual void SetOrigin(int x, int y) = 0;
};
