// gfxplain, loaded as the program loads it, draws into its 16-bit frame on
// SDL's dummy video driver; what it drew is read back from its screenshots
// and from the window surface it shows the frame on.

#include "plugins/gfxshared/FrameRenderDevice.h"
#include "tests/plugins/RendererFixture.h"

#include "foundation/Paths.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>

namespace
{
// These carry no alpha byte, since RgbAt and ShownAt return 0x00RRGGBB. The colours handed to the
// renderer are 0xAARRGGBB instead, so opaque blue is drawn as 0xFF0000FF and read back as Blue.
constexpr std::uint32_t Black = 0x000000, White = 0xFFFFFF, Red = 0xFF0000, Green = 0x00FF00,
                        Blue = 0x0000FF;

// The smallest rectangle holding every pixel of colour `rgb` (give or take
// the edges' blending) inside `area`.
SDL_Rect InkBox(const ImageData& shot, const SDL_Rect& area, std::uint32_t rgb)
{
    // The box starts inside out, so the first matching pixel sets all four sides. With no match
    // the width comes out negative: an area at x 0 that is 50 wide gives left 50, right -1 and a
    // width of -50, which fails the tests' minimum widths.
    int left = area.x + area.w, right = -1, first = area.y + area.h, last = -1;
    // A tolerance of 100 lets antialiased edges count as ink: white text on black is taken from
    // 155 per channel upwards, fainter pixels are not.
    for (int y = area.y; y < area.y + area.h; ++y)
        for (int x = area.x; x < area.x + area.w; ++x)
            if (Near(RgbAt(shot, x, y), rgb, 100))
            {
                left = std::min(left, x);
                right = std::max(right, x);
                first = std::min(first, y);
                last = std::max(last, y);
            }
    // Right and last are the last inked column and row themselves, hence the + 1: ink in columns
    // 20 to 24 is 5 wide.
    return SDL_Rect{left, first, right - left + 1, last - first + 1};
}

class PlainRendererTest : public RendererTest
{
protected:
    // The project has to be loaded before CreateDevice, because the device builds its images,
    // sections and fonts from it while starting.
    void SetUp() override
    {
        ASSERT_NE(m_renderer.Get(), nullptr) << "gfxplain.so with GetInterface";
        ASSERT_TRUE(m_services.LoadProject(SceneProject()));
        ASSERT_TRUE(
            m_renderer->CreateDevice(640, 480, 16, m_window.Handle(), false, GetEnvironment()));
    }
    // Release comes here, while the plug-in's library is still loaded and the inherited window and
    // services still exist; the destructor of m_renderer only frees the library.
    void TearDown() override { m_renderer->Release(); }

    LoadedPlugin<IRenderDevice> m_renderer{"gfxplain.dll"};
};

TEST_F(PlainRendererTest, DrawsAScenePixelForPixel)
{
    IRenderDevice& r = *m_renderer.Get();
    EXPECT_EQ(r.GetScreenWidth(), 640);
    EXPECT_EQ(r.GetScreenHeight(), 480);
    ASSERT_TRUE(r.BeginFrame());
    r.FillRect(0, 0, 640, 480, 0xFF000000);
    // Half-transparent red over white.
    r.FillRect(10, 10, 20, 20, 0xFFFFFFFF);
    // Alpha 0x80 is 128 of 255, so red stays 255 while green and blue drop to 255 - 128 = 127, the
    // 0xFF7F7F expected below.
    r.FillRect(10, 10, 20, 20, 0x80FF0000);
    // The section's magenta stays transparent; its anchor lands on the point.
    r.FillRect(40, 10, 20, 20, 0xFF00FF00);
    // The anchor of Dot is its pixel (2, 2), so the section's corner falls on (48, 18) and its red
    // square begins exactly at (50, 20).
    r.DrawSection(50, 20, Section("Dot"), 0xFFFF00FF, 1);
    // 2 x 2 checker at 20x, centred on (100, 100), tinted to half brightness.
    r.DrawSectionScaled(100, 100, Section("Checker"), 0, 20.0f, 20.0f, 0, 0xFF808080);
    // An image's own alpha.
    r.FillRect(200, 10, 1, 1, 0xFFFFFFFF);
    r.DrawSection(200, 10, Section("Glass"), 0xFFFF00FF, 1);
    // Viewport and origin: the fill is moved by the origin and cut by the viewport.
    r.SetViewport(Viewport{400, 300, 100, 100, 0.0f, 1.0f});
    r.SetOrigin(20, 30);
    // With the origin added the fill starts at 380 + 20 = 400 and 270 + 30 = 300, the viewport's
    // corner, and its last pixel is (459, 359).
    r.FillRect(380, 270, 60, 60, 0xFF0000FF);
    // The anchor lands on (498, 360). The red square is 4 wide and would cover columns 498 to 501,
    // but the viewport ends at 400 + 100 = 500, so 499 is the last one drawn.
    r.DrawSection(478, 330, Section("Dot"), 0xFFFF00FF, 1); // cut at the viewport's right edge
    // Moved by the origin this covers rows 0 to 9 across the viewport's columns, so only the
    // clipping at row 300 can keep (450, 5) black.
    r.FillRect(-20, -30, 1000, 10, 0xFFFFFFFF);             // above the viewport: nothing
    int x = 0, y = 0;
    r.GetOrigin(x, y);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 30);
    EXPECT_EQ(r.GetViewport().x, 400);
    EXPECT_EQ(r.GetViewport().height, 100);
    r.SetViewport(Viewport{0, 0, 640, 480, 0.0f, 1.0f});
    r.SetOrigin(0, 0);

    std::unique_ptr<ImageData> shot = Screenshot(r);
    ASSERT_NE(shot, nullptr);
    // Many points sit on both sides of an edge, so a shift of one pixel shows. The 2 x 2 checker
    // at 20x is 40 wide and, centred on 100, covers 80 to 119: 79 and 120 must stay black, and its
    // cells change between 99 and 100.
    const struct
    {
        int x, y;
        std::uint32_t rgb;
        const char* what;
    } expected[] = {
        {10, 10, 0xFF7F7F, "half red over white"},
        {29, 29, 0xFF7F7F, "half red over white, far corner"},
        {30, 30, Black, "past the fill"},
        {49, 20, Green, "left of the square: key colour transparent"},
        {50, 20, Red, "the anchor pixel"},
        {53, 23, Red, "the square's far corner"},
        {54, 23, Green, "right of the square"},
        {48, 18, Green, "the section's own corner, magenta"},
        {80, 80, 0x808080, "checker, top-left cell, tinted white"},
        {99, 99, 0x808080, "checker, top-left cell, last pixel"},
        {100, 80, 0x000080, "checker, top-right cell, tinted blue"},
        {80, 119, 0x000080, "checker, bottom-left cell"},
        {119, 119, 0x808080, "checker, bottom-right cell"},
        {79, 100, Black, "left of the scaled section"},
        {120, 100, Black, "right of the scaled section"},
        {200, 10, 0x7FFF7F, "half green over white"},
        {400, 300, Blue, "viewport corner"},
        {459, 359, Blue, "fill moved by the origin"},
        {460, 330, Black, "past the moved fill"},
        {399, 330, Black, "left of the viewport"},
        {499, 360, Red, "section at the viewport's edge"},
        {500, 360, Black, "section cut by the viewport"},
        {450, 5, Black, "the fill above the viewport"},
    };
    // The 16-bit frame keeps only five or six bits per channel, so blended values come back
    // rounded: 127 becomes 15 of 31 in five bits, which scales back to about 123.
    for (const auto& e : expected)
        EXPECT_TRUE(Near(RgbAt(*shot, e.x, e.y), e.rgb, 8))
            << e.what << ": (" << e.x << ", " << e.y << ") is " << std::hex
            << RgbAt(*shot, e.x, e.y);
}

TEST_F(PlainRendererTest, TextInAllThreeAlignments)
{
    IRenderDevice& r = *m_renderer.Get();
    const int font = Font("Text");
    ASSERT_TRUE(r.BeginFrame());
    r.FillRect(0, 0, 640, 480, 0xFF000000);
    r.DrawTextLeft(font, 20, 100, "Ambrel", 0xFFFFFFFF);
    r.DrawTextCentered(font, 320, 200, "Ambrel", 0xFFFFFFFF);
    r.DrawTextRight(font, 620, 300, "Ambrel", 0xFFFFFFFF);
    r.DrawTextLeft(font, 20, 400, "u", 0xFFFF0000);
    r.DrawTextLeft(font, 60, 400, "\xFC", 0xFFFF0000); // Latin-1 u with diaeresis
    std::unique_ptr<ImageData> shot = Screenshot(r);
    ASSERT_NE(shot, nullptr);

    const SDL_Rect left = InkBox(*shot, {0, 100, 640, 40}, White);
    const SDL_Rect centre = InkBox(*shot, {0, 200, 640, 40}, White);
    const SDL_Rect right = InkBox(*shot, {0, 300, 640, 40}, White);
    EXPECT_GE(left.x, 20);
    EXPECT_LE(left.x, 23);
    EXPECT_NEAR(centre.x + centre.w / 2.0, 320.0, 2.5);
    EXPECT_LE(right.x + right.w, 620);
    EXPECT_GE(right.x + right.w, 617);
    // The same line each time, its top at y.
    EXPECT_EQ(left.w, centre.w);
    EXPECT_EQ(left.w, right.w);
    EXPECT_GE(left.y, 100);
    EXPECT_EQ(left.y - 100, centre.y - 200);
    EXPECT_GT(left.w, 40);

    // Code 0xFC is the u with diaeresis: a u whose dots reach above it.
    const SDL_Rect u = InkBox(*shot, {0, 390, 50, 50}, Red);
    const SDL_Rect umlaut = InkBox(*shot, {50, 390, 50, 50}, Red);
    EXPECT_GT(u.w, 3);
    EXPECT_EQ(umlaut.w, u.w);
    EXPECT_LT(umlaut.y, u.y - 1);
    EXPECT_EQ(umlaut.y + umlaut.h, u.y + u.h);
}

// The game's font with and without its outline, over the platforms' grey
// and over white: the outlined text is the same white ink in the same place,
// ringed in black, and stays readable where the plain text would vanish.
TEST_F(PlainRendererTest, AnOutlinedFontDrawsTheSameLightTextWithADarkEdge)
{
    m_renderer->Release();
    const std::string spleen = GameFontPath();
    ASSERT_TRUE(m_services.LoadProject(SceneProject("<AssetGroup Type=\"Font\">"
                                                    "<Font Name=\"Plain\" File=\"" +
                                                    spleen +
                                                    "\" Size=\"16\"/>"
                                                    "<Font Name=\"Outlined\" File=\"" +
                                                    spleen +
                                                    "\" Size=\"16\" Outline=\"1\"/>"
                                                    "</AssetGroup>")));
    IRenderDevice& r = *m_renderer.Get();
    ASSERT_TRUE(r.CreateDevice(640, 480, 16, m_window.Handle(), false, GetEnvironment()));
    constexpr std::uint32_t Grey = 0x808080;
    ASSERT_TRUE(r.BeginFrame());
    r.FillRect(0, 0, 640, 300, 0xFF000000 | Grey);
    r.FillRect(0, 300, 640, 180, 0xFFFFFFFF);
    r.DrawTextLeft(Font("Plain"), 20, 100, "Done 0", 0xFFFFFFFF);
    r.DrawTextLeft(Font("Outlined"), 20, 200, "Done 0", 0xFFFFFFFF);
    r.DrawTextLeft(Font("Outlined"), 20, 400, "Done 0", 0xFFFFFFFF);
    std::unique_ptr<ImageData> shot = Screenshot(r);
    ASSERT_NE(shot, nullptr);

    const SDL_Rect plain = InkBox(*shot, {0, 90, 640, 40}, White);
    const SDL_Rect outlined = InkBox(*shot, {0, 190, 640, 40}, White);
    ASSERT_GT(plain.w, 30);
    EXPECT_EQ(outlined.x, plain.x);
    EXPECT_EQ(outlined.w, plain.w);
    EXPECT_EQ(outlined.y - 200, plain.y - 100);
    EXPECT_EQ(outlined.h, plain.h);
    // Pixel for pixel: the ink where it was, black wherever it touches the
    // ink (diagonals too), the background beyond.
    for (int y = plain.y - 2; y < plain.y + plain.h + 2; ++y)
        for (int x = plain.x - 2; x < plain.x + plain.w + 2; ++x)
        {
            bool touches = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    touches = touches || Near(RgbAt(*shot, x + dx, y + dy), White, 8);
            const bool ink = Near(RgbAt(*shot, x, y), White, 8);
            const std::uint32_t expected = ink ? White : touches ? Black : Grey;
            ASSERT_TRUE(Near(RgbAt(*shot, x, y + 100), expected, 8))
                << x << ", " << y + 100 << " is " << std::hex << RgbAt(*shot, x, y + 100);
        }
    // Over white, the ring alone shows the text, around the same ink.
    const SDL_Rect ring = InkBox(*shot, {0, 390, 640, 40}, Black);
    EXPECT_EQ(ring.x, plain.x - 1);
    EXPECT_EQ(ring.w, plain.w + 2);
    EXPECT_EQ(ring.y - 400, plain.y - 100 - 1);
    EXPECT_EQ(ring.h, plain.h + 2);
}
} // namespace

namespace
{
// The window surface's pixel as 0x00RRGGBB (the dummy driver's surface is 32-bit).
std::uint32_t ShownAt(SDL_Window* window, int x, int y)
{
    // The surface is fetched on every call because SDL invalidates it when the window is resized.
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    Uint8 r = 0, g = 0, b = 0;
    // Rows are stepped by pitch, in bytes, since a row may be padded beyond its pixels.
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
    Uint32 pixel = 0;
    std::memcpy(&pixel, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
    SDL_GetRGB(pixel, surface->format, &r, &g, &b);
    return static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | b;
}

// Every call draws the same picture, which the test of unchanged frames relies on. The single red
// and green pixels mark the frame's first and last corner. A failed ASSERT leaves only this
// helper, not the test that called it.
void DrawMarkers(IRenderDevice& r)
{
    ASSERT_TRUE(r.BeginFrame());
    r.FillRect(0, 0, 640, 480, 0xFF0000FF);
    r.FillRect(0, 0, 1, 1, 0xFFFF0000);
    r.FillRect(639, 479, 1, 1, 0xFF00FF00);
    r.EndFrame();
    r.Present(nullptr, nullptr);
}

TEST_F(PlainRendererTest, ShowsTheFrameScaledByWholeMultiplesBetweenBlackBars)
{
    IRenderDevice& r = *m_renderer.Get();
    // 640 x 480 fits twice into 1300 x 1000, as 1280 x 960. The 20 columns and 40 rows left over
    // are split evenly, giving bars of 10 and 20.
    SDL_SetWindowSize(m_window.Sdl(), 1300, 1000);
    m_window.Pump();
    r.OnWindowChanged();
    DrawMarkers(r);
    // 2x at (10, 20): each frame pixel is a 2 x 2 block.
    const struct
    {
        // Frame pixel (639, 479) becomes the block from (1288, 978) to (1289, 979). Its neighbour
        // (1287, 977) must be pure blue, so smoothed scaling would fail.
        int x, y;
        std::uint32_t rgb;
    } expected[] = {
        {9, 500, Black},    {10, 500, Blue},   {1289, 500, Blue}, {1290, 500, Black},
        {600, 19, Black},   {600, 20, Blue},   {600, 979, Blue},  {600, 980, Black},
        {10, 20, Red},      {11, 21, Red},     {12, 22, Blue},    {1288, 978, Green},
        {1289, 979, Green}, {1287, 977, Blue},
    };
    for (const auto& e : expected)
        EXPECT_TRUE(Near(ShownAt(m_window.Sdl(), e.x, e.y), e.rgb, 3))
            << "(" << e.x << ", " << e.y << ") is " << std::hex
            << ShownAt(m_window.Sdl(), e.x, e.y);
}

// A frame like the last one is neither drawn nor shown again, unless the
// window needs it (exposed, resized).
TEST_F(PlainRendererTest, AFrameLikeTheLastIsShownAgainOnlyWhenTheWindowNeedsIt)
{
    IRenderDevice& r = *m_renderer.Get();
    DrawMarkers(r);
    ASSERT_EQ(ShownAt(m_window.Sdl(), 300, 300), Blue);
    SDL_Surface* surface = SDL_GetWindowSurface(m_window.Sdl());
    // White is painted straight onto the window's surface, behind the renderer's back: it survives
    // only as long as the renderer does not show its frame again.
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 255, 255, 255));
    DrawMarkers(r);
    EXPECT_EQ(ShownAt(m_window.Sdl(), 300, 300), White) << "an unchanged frame was shown again";

    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    exposed.window.windowID = SDL_GetWindowID(m_window.Sdl());
    SDL_PushEvent(&exposed);
    // The event has to be taken off the queue before the next frame is drawn, so that the same
    // picture is shown once more.
    m_window.Pump();
    DrawMarkers(r);
    EXPECT_EQ(ShownAt(m_window.Sdl(), 300, 300), Blue) << "an exposed window was not repainted";
}

// A frame like the last one is still shown for the next few frames after the
// window changed: a GL driver may take the new size of a mode change a frame
// late, and the frame it showed first is then lost. The two renderers share
// this, so the plain one stands for both.
TEST_F(PlainRendererTest, AfterAModeChangeOrAnExposeTheNextFramesAreShownThoughNothingChanged)
{
    IRenderDevice& r = *m_renderer.Get();
    SDL_Window* window = m_window.Sdl();
    const struct
    {
        const char* change;
        std::function<void()> make;
    } changes[] = {
        {"full screen", [&] { ASSERT_TRUE(r.ToggleFullscreen()); }},
        {"an expose",
         [&]
         {
             SDL_Event exposed{};
             exposed.type = SDL_WINDOWEVENT;
             exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
             exposed.window.windowID = SDL_GetWindowID(window);
             SDL_PushEvent(&exposed);
             m_window.Pump();
         }},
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
    // Position and size differ from those the window was created with, so coming back from full
    // screen must restore these values and not the initial ones.
    SDL_SetWindowPosition(m_window.Sdl(), 30, 40);
    SDL_SetWindowSize(m_window.Sdl(), 700, 500);
    m_window.Pump();
    ASSERT_TRUE(r.ToggleFullscreen());
    EXPECT_TRUE(r.IsFullscreen());
    // The flag includes SDL's plain full-screen bit, so the test accepts either kind of full
    // screen.
    EXPECT_NE(SDL_GetWindowFlags(m_window.Sdl()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    ASSERT_TRUE(r.ToggleFullscreen());
    EXPECT_FALSE(r.IsFullscreen());
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(m_window.Sdl(), &x, &y);
    SDL_GetWindowSize(m_window.Sdl(), &width, &height);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
    EXPECT_EQ(width, 700);
    EXPECT_EQ(height, 500);

    // (The dummy driver cannot minimise; hidden is the same case.)
    SDL_HideWindow(m_window.Sdl());
    m_window.Pump();
    // False tells the caller to leave the frame out, so no EndFrame or Present follows here,
    // unlike after the successful call below.
    EXPECT_FALSE(r.BeginFrame());
    SDL_ShowWindow(m_window.Sdl());
    m_window.Pump();
    EXPECT_TRUE(r.BeginFrame());
    r.EndFrame();
    r.Present(nullptr, nullptr);
}

// Where a screenshot goes instead is the program's choice: the renderer says
// whether the whole file was written where it was asked to.
TEST_F(PlainRendererTest, TheDefaultFontDrawsAndAScreenshotThatCannotBeWrittenWholeIsRefused)
{
    IRenderDevice& r = *m_renderer.Get();
    const int font = r.CreateDefaultFont();
    ASSERT_NE(font, 0);
    EXPECT_EQ(r.CreateDefaultFont(), font);
    ASSERT_TRUE(r.BeginFrame());
    r.FillRect(0, 0, 640, 480, 0xFF000000);
    r.DrawTextLeft(font, 4, 465, "loaded_", 0xFFFFFFFF);
    std::unique_ptr<ImageData> shot = Screenshot(r);
    ASSERT_NE(shot, nullptr);
    EXPECT_GT(InkBox(*shot, {0, 460, 100, 20}, White).w, 20);

    for (const char* unwritable : {"/proc/korvex-no-such-folder/shot7.tga", "/dev/full"})
        EXPECT_FALSE(r.SaveScreenshot(unwritable)) << unwritable;
    EXPECT_FALSE(std::filesystem::exists(GetAppDataPath("shot7.tga")));
}
} // namespace
