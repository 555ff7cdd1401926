// gfxplain on SDL's dummy video driver: what it shows on the window's
// surface (scaled between black bars, shown again only when the window needs
// it), full screen and hidden windows, and a screenshot onto a full disk.

#include "plugins/gfxshared/FrameRenderDevice.h"
#include "tests/plugins/RendererFixture.h"

#include "platform/SdlWindow.h"

#include <SDL.h>

#include <cstring>
#include <functional>

namespace
{
constexpr std::uint32_t Black = 0x000000, White = 0xFFFFFF, Red = 0xFF0000, Green = 0x00FF00,
                        Blue = 0x0000FF;

class PlainRendererTest : public RendererTest
{
protected:
    void SetUp() override
    {
        ASSERT_NE(m_renderer.Get(), nullptr) << "gfxplain.so with GetInterface";
        ASSERT_TRUE(m_services.LoadProject(SceneProject()));
        ASSERT_TRUE(
            m_renderer->CreateDevice(640, 480, 16, m_window.Handle(), false, GetEnvironment()));
    }
    void TearDown() override { m_renderer->Release(); }
    SDL_Window* Window() const { return GetSdlWindow(m_window.Handle()); }

    LoadedPlugin<IRenderDevice> m_renderer{"gfxplain.dll"};
};

// The window surface's pixel as 0x00RRGGBB (the dummy driver's surface is 32-bit).
std::uint32_t ShownAt(SDL_Window* window, int x, int y)
{
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    Uint8 r = 0, g = 0, b = 0;
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
    Uint32 pixel = 0;
    std::memcpy(&pixel, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
    SDL_GetRGB(pixel, surface->format, &r, &g, &b);
    return static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | b;
}

// The window is exposed, as when another window stops covering it.
void Expose(SDL_Window* window, TestWindow& pump)
{
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    exposed.window.windowID = SDL_GetWindowID(window);
    SDL_PushEvent(&exposed);
    pump.Pump();
}

TEST_F(PlainRendererTest, ShowsTheFrameScaledByWholeMultiplesBetweenBlackBars)
{
    IRenderDevice& r = *m_renderer.Get();
    SDL_SetWindowSize(Window(), 1300, 1000);
    m_window.Pump();
    r.OnWindowChanged();
    DrawMarkers(r);
    // 2x at (10, 20): each frame pixel is a 2 x 2 block.
    const struct
    {
        int x, y;
        std::uint32_t rgb;
    } expected[] = {
        {9, 500, Black},    {10, 500, Blue},   {1289, 500, Blue}, {1290, 500, Black},
        {600, 19, Black},   {600, 20, Blue},   {600, 979, Blue},  {600, 980, Black},
        {10, 20, Red},      {11, 21, Red},     {12, 22, Blue},    {1288, 978, Green},
        {1289, 979, Green}, {1287, 977, Blue},
    };
    for (const auto& e : expected)
        EXPECT_TRUE(Near(ShownAt(Window(), e.x, e.y), e.rgb, 3))
            << "(" << e.x << ", " << e.y << ") is " << std::hex << ShownAt(Window(), e.x, e.y);
}

// A frame like the last one is neither drawn nor shown again, unless the
// window needs it (exposed, resized).
TEST_F(PlainRendererTest, AFrameLikeTheLastIsShownAgainOnlyWhenTheWindowNeedsIt)
{
    IRenderDevice& r = *m_renderer.Get();
    DrawMarkers(r);
    ASSERT_EQ(ShownAt(Window(), 300, 300), Blue);
    SDL_Surface* surface = SDL_GetWindowSurface(Window());
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 255, 255, 255));
    DrawMarkers(r);
    EXPECT_EQ(ShownAt(Window(), 300, 300), White) << "an unchanged frame was shown again";

    Expose(Window(), m_window);
    DrawMarkers(r);
    EXPECT_EQ(ShownAt(Window(), 300, 300), Blue) << "an exposed window was not repainted";
}

// A still screen: the program calls Present alone, and the renderer shows the
// frame it holds wherever the window needs it, never into a hidden window.
TEST_F(PlainRendererTest, AStillScreenIsPresentedAloneFromTheFrameItHolds)
{
    IRenderDevice& r = *m_renderer.Get();
    SDL_Window* window = Window();
    DrawMarkers(r);
    ASSERT_TRUE(r.HoldsFrame());
    const auto expose = [&]
    {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 255, 255, 255));
        Expose(window, m_window);
    };
    expose();
    r.Present(nullptr, nullptr);
    EXPECT_EQ(ShownAt(window, 300, 300), Blue) << "the held frame, shown again";

    SDL_HideWindow(window);
    m_window.Pump();
    expose();
    r.Present(nullptr, nullptr);
    EXPECT_EQ(ShownAt(window, 300, 300), White) << "nothing is shown into a hidden window";
    SDL_ShowWindow(window);
    m_window.Pump();
    r.Present(nullptr, nullptr);
    EXPECT_EQ(ShownAt(window, 300, 300), Blue) << "shown once the window is back";

    r.ReleaseResources();
    EXPECT_FALSE(r.HoldsFrame()) << "its images are gone: the frame must be drawn anew";
}

// A frame like the last one is still shown for the next few frames after the
// window changed: a GL driver may take the new size of a mode change a frame
// late, and the frame it showed first is then lost. The two renderers share
// this, so the plain one stands for both.
TEST_F(PlainRendererTest, AfterAModeChangeOrAnExposeTheNextFramesAreShownThoughNothingChanged)
{
    IRenderDevice& r = *m_renderer.Get();
    SDL_Window* window = Window();
    const struct
    {
        const char* change;
        std::function<void()> make;
    } changes[] = {
        {"full screen", [&] { ASSERT_TRUE(r.ToggleFullscreen()); }},
        {"an expose", [&] { Expose(window, m_window); }},
        {"back to the window", [&] { ASSERT_TRUE(r.ToggleFullscreen()); }},
    };
    // Whatever the window's size, its middle is inside the frame.
    const auto shownInTheMiddle = [&]
    {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        return ShownAt(window, surface->w / 2, surface->h / 2);
    };
    const auto paintOver = [&]
    {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 255, 255, 255));
    };
    DrawMarkers(r);
    for (const auto& c : changes)
    {
        SCOPED_TRACE(c.change);
        c.make();
        for (int frame = 0; frame < CFrameRenderDevice::ShowsAfterWindowChange; ++frame)
        {
            paintOver();
            DrawMarkers(r);
            EXPECT_EQ(shownInTheMiddle(), Blue) << "frame " << frame << " after the change";
        }
        // Then a still screen costs nothing again.
        paintOver();
        DrawMarkers(r);
        EXPECT_EQ(shownInTheMiddle(), White);
    }
}

TEST_F(PlainRendererTest, AHiddenWindowSkipsFramesAndFullScreenComesBackToTheWindow)
{
    IRenderDevice& r = *m_renderer.Get();
    SDL_SetWindowPosition(Window(), 30, 40);
    SDL_SetWindowSize(Window(), 700, 500);
    m_window.Pump();
    ASSERT_TRUE(r.ToggleFullscreen());
    EXPECT_TRUE(r.IsFullscreen());
    EXPECT_NE(SDL_GetWindowFlags(Window()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    ASSERT_TRUE(r.ToggleFullscreen());
    EXPECT_FALSE(r.IsFullscreen());
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(Window(), &x, &y);
    SDL_GetWindowSize(Window(), &width, &height);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
    EXPECT_EQ(width, 700);
    EXPECT_EQ(height, 500);

    // (The dummy driver cannot minimise; hidden is the same case.)
    SDL_HideWindow(Window());
    m_window.Pump();
    EXPECT_FALSE(r.BeginFrame());
    SDL_ShowWindow(Window());
    m_window.Pump();
    EXPECT_TRUE(r.BeginFrame());
    r.EndFrame();
    r.Present(nullptr, nullptr);
}

// A disk that fills up while the shot is written: the renderer says so, and
// the handler leaves no cut-off file.
TEST_F(PlainRendererTest, AScreenshotOntoAFullDiskIsRefused)
{
    IRenderDevice& r = *m_renderer.Get();
    ASSERT_TRUE(r.BeginFrame());
    r.FillRect(0, 0, 640, 480, 0xFF0000FF);
    r.EndFrame();
    EXPECT_FALSE(r.SaveScreenshot("/dev/full"));
}
} // namespace
