// Both renderers in a Windows window: they hear it through the
// "SubclassManager" chain while they run, full screen is a borderless window
// over the monitor that gives the window back as it was, a hidden window
// skips frames, a still screen is presented from the frame the renderer
// holds, and a window of another size (a device reset for Direct3D) goes on
// drawing the same frame.

#include "tests/plugins/RendererFixture.h"

#include "framework/SubclassManager.h"

#include <algorithm>

namespace
{
constexpr std::uint32_t Blue = 0x0000FF, Red = 0xFF0000, Green = 0x00FF00;

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class RendererWindowTest : public RendererTest, public testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        GetEnvironment()->SetService(ServiceName::SubclassManager, &m_chain);
        ASSERT_NE(m_renderer.Get(), nullptr) << GetParam() << " with GetInterface";
        ASSERT_TRUE(m_services.LoadProject(SceneProject()));
        ASSERT_TRUE(
            m_renderer->CreateDevice(640, 480, 16, m_window.Handle(), false, GetEnvironment()));
    }
    void TearDown() override
    {
        m_renderer->Release();
        GetEnvironment()->RemoveService(ServiceName::SubclassManager);
    }

    // The markers drawn and shown `times` over (a resize takes the
    // accelerated renderer a frame to follow).
    void ShowMarkers(int times)
    {
        for (int frame = 0; frame < times; ++frame)
        {
            m_window.Pump();
            DrawMarkers(*m_renderer.Get());
        }
    }

    void ExpectMarkers()
    {
        std::unique_ptr<ImageData> shot = Screenshot(*m_renderer.Get());
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(RgbAt(*shot, 0, 0), Red);
        EXPECT_EQ(RgbAt(*shot, 320, 240), Blue);
        EXPECT_EQ(RgbAt(*shot, 639, 479), Green);
    }

    RECT WindowRect() const
    {
        RECT rect{};
        GetWindowRect(m_window.Handle(), &rect);
        return rect;
    }

    CSubclassManager m_chain;
    LoadedPlugin<IRenderDevice> m_renderer{GetParam()};
};

TEST_P(RendererWindowTest, HearsTheWindowThroughTheChainWhileItRuns)
{
    const std::string name = RendererTestName(GetParam());
    const std::vector<std::string> running = m_chain.HandlerNames();
    EXPECT_NE(std::find(running.begin(), running.end(), name), running.end());
    m_renderer->Release();
    EXPECT_TRUE(m_chain.IsEmpty());
}

TEST_P(RendererWindowTest, FullScreenCoversTheMonitorAndGivesTheWindowBackAsItWas)
{
    IRenderDevice& r = *m_renderer.Get();
    SetWindowPos(m_window.Handle(), nullptr, 30, 40, 700, 500, SWP_NOZORDER);
    m_window.Pump();
    const RECT windowed = WindowRect();
    const LONG_PTR style = GetWindowLongPtrA(m_window.Handle(), GWL_STYLE);
    ShowMarkers(1);

    ASSERT_TRUE(r.ToggleFullscreen());
    EXPECT_TRUE(r.IsFullscreen());
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ASSERT_TRUE(
        GetMonitorInfoA(MonitorFromWindow(m_window.Handle(), MONITOR_DEFAULTTONEAREST), &monitor));
    EXPECT_TRUE(SameRect(WindowRect(), monitor.rcMonitor));
    EXPECT_EQ(GetWindowLongPtrA(m_window.Handle(), GWL_STYLE) & WS_CAPTION, 0);
    // The frame is drawn and shown at the monitor's size as it was in the window.
    ShowMarkers(3);
    ExpectMarkers();

    ASSERT_TRUE(r.ToggleFullscreen());
    EXPECT_FALSE(r.IsFullscreen());
    EXPECT_TRUE(SameRect(WindowRect(), windowed));
    EXPECT_EQ(GetWindowLongPtrA(m_window.Handle(), GWL_STYLE), style);
    ShowMarkers(3);
    ExpectMarkers();

    // Release leaves full screen too: the next renderer starts from the window.
    ASSERT_TRUE(r.ToggleFullscreen());
    r.Release();
    EXPECT_TRUE(SameRect(WindowRect(), windowed));
    EXPECT_EQ(GetWindowLongPtrA(m_window.Handle(), GWL_STYLE), style);
}

TEST_P(RendererWindowTest, AWindowOfAnotherSizeGoesOnDrawingTheSameFrame)
{
    SetWindowPos(m_window.Handle(), nullptr, 0, 0, 1300, 1000, SWP_NOMOVE | SWP_NOZORDER);
    m_window.Pump();
    m_renderer->OnWindowChanged();
    ShowMarkers(3);
    ExpectMarkers();
    SetWindowPos(m_window.Handle(), nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
    m_window.Pump();
    m_renderer->OnWindowChanged();
    ShowMarkers(3);
    ExpectMarkers();
}

TEST_P(RendererWindowTest, AHiddenOrMinimisedWindowSkipsFrames)
{
    IRenderDevice& r = *m_renderer.Get();
    for (int hidden : {SW_HIDE, SW_MINIMIZE})
    {
        ShowWindow(m_window.Handle(), hidden);
        m_window.Pump();
        EXPECT_FALSE(r.BeginFrame()) << hidden;
        ShowWindow(m_window.Handle(), SW_RESTORE);
        m_window.Pump();
        EXPECT_TRUE(r.BeginFrame()) << hidden;
        r.EndFrame();
        r.Present(nullptr, nullptr);
    }
}

// A still screen: the program calls Present alone, into a hidden or minimised
// window too (which is shown nothing), and draws again once the renderer no
// longer holds its frame.
TEST_P(RendererWindowTest, AStillScreenIsPresentedAloneFromTheFrameItHolds)
{
    IRenderDevice& r = *m_renderer.Get();
    ShowMarkers(1);
    ASSERT_TRUE(r.HoldsFrame());
    for (int hidden : {SW_HIDE, SW_MINIMIZE})
    {
        ShowWindow(m_window.Handle(), hidden);
        m_window.Pump();
        r.Present(nullptr, nullptr);
        ShowWindow(m_window.Handle(), SW_RESTORE);
        m_window.Pump();
        r.Present(nullptr, nullptr);
        EXPECT_TRUE(r.HoldsFrame()) << hidden;
    }
    ExpectMarkers();
    r.ReleaseResources();
    EXPECT_FALSE(r.HoldsFrame()) << "its images are gone: the frame must be drawn anew";
}

INSTANTIATE_TEST_SUITE_P(Renderers, RendererWindowTest, testing::ValuesIn(DrawingRenderers()),
                         [](const testing::TestParamInfo<const char*>& test)
                         { return RendererTestName(test.param); });
} // namespace
