// Where SDL has no accelerated renderer (its dummy video driver), gfxd3d
// refuses, builds nothing and leaves the window to the plain renderer.

#include "tests/plugins/RendererFixture.h"

#include "tests/support/LogCapture.h"

#include "platform/SdlWindow.h"

#include <SDL.h>

namespace
{
class AcceleratedRefusalTest : public RendererTest
{
protected:
    LoadedPlugin<IRenderDevice> m_plain{"gfxplain.dll"};
};

TEST_F(AcceleratedRefusalTest,
       TheAcceleratedRendererRefusesWithoutAGpuAndLeavesTheWindowToThePlainOne)
{
    ASSERT_TRUE(m_services.LoadProject(SceneProject()));
    LoadedPlugin<IRenderDevice> accelerated("gfxd3d.dll");
    ASSERT_NE(accelerated.Get(), nullptr);
    {
        LogCapture log;
        EXPECT_FALSE(
            accelerated->CreateDevice(640, 480, 16, m_window.Handle(), false, GetEnvironment()));
        EXPECT_TRUE(LoggedPart(log, "gfxd3d: no accelerated renderer here"));
    }
    accelerated->Release();
    EXPECT_EQ(m_services.BuiltCount(), 0);
    EXPECT_TRUE(m_services.gui.notices.empty());
    SDL_Window* window = GetSdlWindow(m_window.Handle());
    EXPECT_EQ(SDL_GetRenderer(window), nullptr);

    ASSERT_TRUE(m_plain->CreateDevice(640, 480, 16, m_window.Handle(), false, GetEnvironment()));
    EXPECT_EQ(m_services.BuiltCount(), 7);
    m_plain->Release();
    // And gives it back for the window's own drawing.
    EXPECT_EQ(SDL_GetRenderer(window), nullptr);
    EXPECT_NE(SDL_GetWindowSurface(window), nullptr);
}
} // namespace
