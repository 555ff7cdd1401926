// A Windows without Direct3D 8 and DirectDraw (under wine: d3d8 and ddraw
// switched off for this program, see CMakeLists.txt): gfxd3d refuses and
// leaves the window to gfxplain, which shows its frame through GDI. GDI's
// picture can be read back from the window, so here the showing itself is
// tested: the frame scaled between black bars, and a still frame shown again
// only when the window asks for it (WM_PAINT through the chain).

#include "tests/plugins/RendererFixture.h"

#include "framework/SubclassManager.h"

#include <algorithm>

namespace
{
constexpr std::uint32_t Black = 0x000000, White = 0xFFFFFF, Red = 0xFF0000, Green = 0x00FF00,
                        Blue = 0x0000FF;

bool DirectXIsHere()
{
    for (const char* library : {"d3d8.dll", "ddraw.dll"})
        if (HMODULE module = LoadLibraryA(library))
        {
            FreeLibrary(module);
            return true;
        }
    return false;
}

class WithoutDirectXTest : public RendererTest
{
protected:
    void SetUp() override
    {
        if (DirectXIsHere())
            GTEST_SKIP() << "Direct3D 8 or DirectDraw is here";
        GetEnvironment()->SetService(ServiceName::SubclassManager, &m_chain);
        ASSERT_TRUE(m_services.LoadProject(SceneProject()));
    }
    void TearDown() override { GetEnvironment()->RemoveService(ServiceName::SubclassManager); }

    // The window's pixel as 0x00RRGGBB, as GDI has it.
    std::uint32_t ShownAt(int x, int y) const
    {
        HDC dc = GetDC(m_window.Handle());
        const COLORREF pixel = GetPixel(dc, x, y);
        ReleaseDC(m_window.Handle(), dc);
        return static_cast<std::uint32_t>(GetRValue(pixel)) << 16 |
               static_cast<std::uint32_t>(GetGValue(pixel)) << 8 | GetBValue(pixel);
    }

    void PaintOver() const
    {
        RECT client{};
        GetClientRect(m_window.Handle(), &client);
        HDC dc = GetDC(m_window.Handle());
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        ReleaseDC(m_window.Handle(), dc);
    }

    CSubclassManager m_chain;
    LoadedPlugin<IRenderDevice> m_plain{"gfxplain.dll"};
};

TEST_F(WithoutDirectXTest, TheAcceleratedRendererRefusesAndThePlainOneShowsThroughGdi)
{
    LoadedPlugin<IRenderDevice> accelerated("gfxd3d.dll");
    ASSERT_NE(accelerated.Get(), nullptr);
    LogCapture log;
    EXPECT_FALSE(
        accelerated->CreateDevice(640, 480, 16, m_window.Handle(), false, GetEnvironment()));
    accelerated->Release();
    EXPECT_TRUE(LoggedPart(log, "gfxd3d: no Direct3D 8 here"));
    EXPECT_EQ(m_services.BuiltCount(), 0);
    EXPECT_TRUE(m_chain.IsEmpty());

    ASSERT_TRUE(m_plain->CreateDevice(640, 480, 16, m_window.Handle(), false, GetEnvironment()));
    EXPECT_TRUE(LoggedPart(log, "gfxplain: DirectDraw cannot show the frame here"));
    EXPECT_TRUE(LoggedPart(log, "showing it through GDI"));
    EXPECT_EQ(m_services.BuiltCount(), 7);
    m_plain->Release();
}

// In a window of 700 x 500 the frame is shown as it is at (30, 10); full
// screen, at the largest whole multiple the monitor holds.
TEST_F(WithoutDirectXTest, TheFrameIsShownScaledByWholeMultiplesBetweenBlackBars)
{
    IRenderDevice& r = *m_plain.Get();
    ASSERT_TRUE(r.CreateDevice(640, 480, 16, m_window.Handle(), false, GetEnvironment()));
    RECT outer{0, 0, 700, 500};
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongPtrA(m_window.Handle(), GWL_STYLE)),
                       FALSE,
                       static_cast<DWORD>(GetWindowLongPtrA(m_window.Handle(), GWL_EXSTYLE)));
    SetWindowPos(m_window.Handle(), nullptr, 0, 0, outer.right - outer.left,
                 outer.bottom - outer.top, SWP_NOMOVE | SWP_NOZORDER);
    for (bool fullscreen : {false, true})
    {
        SCOPED_TRACE(fullscreen ? "full screen" : "in the window");
        if (fullscreen)
        {
            ASSERT_TRUE(r.ToggleFullscreen());
        }
        m_window.Pump();
        r.OnWindowChanged();
        DrawMarkers(r);
        RECT client{};
        GetClientRect(m_window.Handle(), &client);
        const int scale = std::min(client.right / 640, client.bottom / 480);
        ASSERT_GE(scale, 1) << client.right << " x " << client.bottom;
        const int left = (client.right - 640 * scale) / 2;
        const int top = (client.bottom - 480 * scale) / 2;
        const int right = left + 640 * scale - 1;
        const int bottom = top + 480 * scale - 1;
        const int middleX = client.right / 2, middleY = client.bottom / 2;
        const struct
        {
            int x, y;
            std::uint32_t rgb;
        } expected[] = {
            {left, top, Red},
            {left + scale - 1, top + scale - 1, Red},
            {left + scale, top, Blue},
            {right, bottom, Green},
            {right - scale + 1, bottom - scale + 1, Green},
            {right - scale, bottom, Blue},
            {middleX, top - 1, Black},
            {middleX, bottom + 1, Black},
            {left - 1, middleY, Black},
            {right + 1, middleY, Black},
        };
        for (const auto& e : expected)
        {
            // A bar the monitor leaves no room for is not there to look at.
            if (e.x < 0 || e.y < 0 || e.x >= client.right || e.y >= client.bottom)
                continue;
            EXPECT_TRUE(Near(ShownAt(e.x, e.y), e.rgb, 3))
                << "(" << e.x << ", " << e.y << ") is " << std::hex << ShownAt(e.x, e.y);
        }
    }
    r.Release();
}

// A frame like the last one is neither drawn nor shown again, unless the
// window asks for it: a WM_PAINT reaches the renderer through the chain
// before the program's own handler.
TEST_F(WithoutDirectXTest, AStillFrameIsShownAgainWhenTheWindowIsPainted)
{
    ASSERT_TRUE(m_plain->CreateDevice(640, 480, 16, m_window.Handle(), false, GetEnvironment()));
    DrawMarkers(*m_plain.Get());
    ASSERT_EQ(ShownAt(300, 300), Blue);
    PaintOver();
    DrawMarkers(*m_plain.Get());
    EXPECT_EQ(ShownAt(300, 300), White) << "an unchanged frame was shown again";

    m_chain.Dispatch(m_window.Handle(), WM_PAINT, 0, 0);
    for (int frame = 0; frame < 3; ++frame)
    {
        PaintOver();
        DrawMarkers(*m_plain.Get());
        EXPECT_EQ(ShownAt(300, 300), Blue) << "frame " << frame << " after the paint";
    }
    PaintOver();
    DrawMarkers(*m_plain.Get());
    EXPECT_EQ(ShownAt(300, 300), White) << "a still frame is shown again for ever";
    m_plain->Release();
}
} // namespace
