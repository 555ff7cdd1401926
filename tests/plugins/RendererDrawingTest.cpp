// The renderers, loaded as the program loads them, draw a scene; what they
// drew is read back from their screenshots. Every renderer this system can
// test here draws it (DrawingRenderers): gfxplain on SDL's dummy video
// driver, and on Windows gfxd3d as well (wine's Direct3D on Mesa's llvmpipe).

#include "plugins/gfxshared/PixelRect.h"
#include "tests/plugins/RendererFixture.h"

#include "foundation/Paths.h"

#include <algorithm>
#include <filesystem>

namespace
{
constexpr std::uint32_t Black = 0x000000, White = 0xFFFFFF, Red = 0xFF0000, Green = 0x00FF00,
                        Blue = 0x0000FF;

// The smallest rectangle holding every pixel of colour `rgb` (give or take
// the edges' blending) inside `area`.
PixelRect InkBox(const ImageData& shot, const PixelRect& area, std::uint32_t rgb)
{
    int left = area.x + area.w, right = -1, first = area.y + area.h, last = -1;
    for (int y = area.y; y < area.y + area.h; ++y)
        for (int x = area.x; x < area.x + area.w; ++x)
            if (Near(RgbAt(shot, x, y), rgb, 100))
            {
                left = std::min(left, x);
                right = std::max(right, x);
                first = std::min(first, y);
                last = std::max(last, y);
            }
    return PixelRect{left, first, right - left + 1, last - first + 1};
}

class RendererDrawingTest : public RendererTest, public testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        ASSERT_NE(m_renderer.Get(), nullptr) << GetParam() << " with GetInterface";
        ASSERT_TRUE(m_services.LoadProject(SceneProject()));
        ASSERT_TRUE(
            m_renderer->CreateDevice(640, 480, 16, m_window.Handle(), false, GetEnvironment()));
    }
    void TearDown() override { m_renderer->Release(); }

    LoadedPlugin<IRenderDevice> m_renderer{GetParam()};
};

TEST_P(RendererDrawingTest, DrawsAScenePixelForPixel)
{
    IRenderDevice& r = *m_renderer.Get();
    EXPECT_EQ(r.GetScreenWidth(), 640);
    EXPECT_EQ(r.GetScreenHeight(), 480);
    ASSERT_TRUE(r.BeginFrame());
    r.FillRect(0, 0, 640, 480, 0xFF000000);
    // Half-transparent red over white.
    r.FillRect(10, 10, 20, 20, 0xFFFFFFFF);
    r.FillRect(10, 10, 20, 20, 0x80FF0000);
    // The section's magenta stays transparent; its anchor lands on the point.
    r.FillRect(40, 10, 20, 20, 0xFF00FF00);
    r.DrawSection(50, 20, Section("Dot"), 0xFFFF00FF, 1);
    // 2 x 2 checker at 20x, centred on (100, 100), tinted to half brightness.
    r.DrawSectionScaled(100, 100, Section("Checker"), 0, 20.0f, 20.0f, 0, 0xFF808080);
    // An image's own alpha.
    r.FillRect(200, 10, 1, 1, 0xFFFFFFFF);
    r.DrawSection(200, 10, Section("Glass"), 0xFFFF00FF, 1);
    // Viewport and origin: the fill is moved by the origin and cut by the viewport.
    r.SetViewport(Viewport{400, 300, 100, 100, 0.0f, 1.0f});
    r.SetOrigin(20, 30);
    r.FillRect(380, 270, 60, 60, 0xFF0000FF);
    r.DrawSection(478, 330, Section("Dot"), 0xFFFF00FF, 1); // cut at the viewport's right edge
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
    for (const auto& e : expected)
        EXPECT_TRUE(Near(RgbAt(*shot, e.x, e.y), e.rgb, 8))
            << e.what << ": (" << e.x << ", " << e.y << ") is " << std::hex
            << RgbAt(*shot, e.x, e.y);
}

TEST_P(RendererDrawingTest, TextInAllThreeAlignments)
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

    const PixelRect left = InkBox(*shot, {0, 100, 640, 40}, White);
    const PixelRect centre = InkBox(*shot, {0, 200, 640, 40}, White);
    const PixelRect right = InkBox(*shot, {0, 300, 640, 40}, White);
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
    const PixelRect u = InkBox(*shot, {0, 390, 50, 50}, Red);
    const PixelRect umlaut = InkBox(*shot, {50, 390, 50, 50}, Red);
    EXPECT_GT(u.w, 3);
    EXPECT_EQ(umlaut.w, u.w);
    EXPECT_LT(umlaut.y, u.y - 1);
    EXPECT_EQ(umlaut.y + umlaut.h, u.y + u.h);
}

// The game's font with and without its outline, over the platforms' grey
// and over white: the outlined text is the same white ink in the same place,
// ringed in black, and stays readable where the plain text would vanish.
TEST_P(RendererDrawingTest, AnOutlinedFontDrawsTheSameLightTextWithADarkEdge)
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

    const PixelRect plain = InkBox(*shot, {0, 90, 640, 40}, White);
    const PixelRect outlined = InkBox(*shot, {0, 190, 640, 40}, White);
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
    const PixelRect ring = InkBox(*shot, {0, 390, 640, 40}, Black);
    EXPECT_EQ(ring.x, plain.x - 1);
    EXPECT_EQ(ring.w, plain.w + 2);
    EXPECT_EQ(ring.y - 400, plain.y - 100 - 1);
    EXPECT_EQ(ring.h, plain.h + 2);
}
// Where a screenshot goes instead is the program's choice: the renderer says
// whether the whole file was written where it was asked to.
TEST_P(RendererDrawingTest, TheDefaultFontDrawsAndAScreenshotThatCannotBeWrittenWholeIsRefused)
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

    const std::string unwritable = m_folder.File("no-such-folder/shot7.tga");
    EXPECT_FALSE(r.SaveScreenshot(unwritable)) << unwritable;
    EXPECT_FALSE(std::filesystem::exists(GetAppDataPath("shot7.tga")));
}

INSTANTIATE_TEST_SUITE_P(Renderers, RendererDrawingTest, testing::ValuesIn(DrawingRenderers()),
                         [](const testing::TestParamInfo<const char*>& test)
                         { return RendererTestName(test.param); });
} // namespace
