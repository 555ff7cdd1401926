/*
 * Lets code that needs an IRenderDevice run without drawing anything. Set-up and frame calls
 * report success, so callers carry on as with a working device, while drawing calls discard their
 * arguments. No state is kept: what a setter receives does not show up in the matching getter.
 */
#pragma once
// A renderer that does nothing on a 640 x 480 screen. Tests derive from it
// and override only the calls they record.

#include "framework/devices/RenderDevice.h"

#include <cstdint>
#include <string>

class NullRenderDevice : public IRenderDevice
{
public:
    bool CreateDevice(int, int, int, HWND, bool, IEnvironment*) override { return true; }
    void Release() override {}
    void ReleaseResources() override {}
    void OnWindowChanged() override {}
    bool BeginFrame() override { return true; }
    void EndFrame() override {}
    void Present(const RECT*, const RECT*) override {}
    // Together with IsFullscreen this describes a device that stays windowed however often it is
    // toggled.
    bool ToggleFullscreen() override { return false; }
    bool IsFullscreen() override { return false; }
    void SetViewport(const Viewport&) override {}
    // Matches the fixed screen size below; a test that overrides one should keep the other in
    // step.
    Viewport GetViewport() override { return {0, 0, 640, 480, 0.0f, 1.0f}; }
    int GetScreenWidth() override { return 640; }
    int GetScreenHeight() override { return 480; }
    int CreateDefaultFont() override { return 0; }
    void DrawTextLeft(int, int, int, const std::string&, std::uint32_t) override {}
    void DrawTextCentered(int, int, int, const std::string&, std::uint32_t) override {}
    void DrawTextRight(int, int, int, const std::string&, std::uint32_t) override {}
    void FillRect(int, int, int, int, std::uint32_t) override {}
    void DrawSection(int, int, const SectionInfo&, std::uint32_t, int) override {}
    void DrawSectionScaled(int, int, const SectionInfo&, int, float, float, int,
                           std::uint32_t) override
    {
    }
    bool SaveScreenshot(const std::string&) override { return false; }
    // Both outputs are written, so callers never read uninitialised values; SetOrigin does not
    // change them.
    void GetOrigin(int& x, int& y) override { x = y = 0; }
    void SetOrigin(int, int) override {}
};
