// The pieces the renderers share: where the frame lands in the window, the
// pacing of the loop, the draw list's fingerprint, asset paths, image
// conversion and fonts.

#include "plugins/common/BuiltAssets.h"
#include "plugins/gfxshared/DrawList.h"
#include "plugins/gfxshared/FrameLayout.h"
#include "plugins/gfxshared/FramePacer.h"
#include "plugins/gfxshared/GlyphFont.h"
#include "plugins/gfxshared/ImageFiles.h"
#include "tests/plugins/PluginTestKit.h"

#include "foundation/ByteBuffer.h"
#include "foundation/DataChunk.h"
#include "foundation/Paths.h"
#include "imaging/Palette.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
struct FitCase
{
    int outputWidth, outputHeight;
    FrameArea expected;
};

TEST(FrameLayout, WholeMultiplesWhereTheWindowHoldsThemElseShrunkWithBars)
{
    const FitCase cases[] = {
        {640, 480, {0, 0, 640, 480}},
        {1300, 1000, {10, 20, 1280, 960}},  // 2x, bars all round
        {1920, 1080, {320, 60, 1280, 960}}, // height allows 2x only
        {1920, 1440, {0, 0, 1920, 1440}},   // 3x exactly
        {800, 479, {0, 0, 0, 0}},           // below 1x: shrink, see next line
        {320, 240, {0, 0, 320, 240}},
        {800, 300, {200, 0, 400, 300}}, // shrunk to the height, bars left and right
        {300, 800, {0, 287, 300, 225}}, // shrunk to the width, bars above and below
        {0, 480, {0, 0, 0, 0}},
    };
    for (const FitCase& c : cases)
    {
        FrameArea shown = FitFrame(640, 480, c.outputWidth, c.outputHeight);
        if (c.outputWidth == 800 && c.outputHeight == 479)
        {
            // 479 rows cannot take 480 at 1x: the frame is shrunk to fit.
            EXPECT_EQ(shown.height, 479);
            EXPECT_EQ(shown.width, 638);
            continue;
        }
        EXPECT_EQ(shown.x, c.expected.x) << c.outputWidth << "x" << c.outputHeight;
        EXPECT_EQ(shown.y, c.expected.y) << c.outputWidth << "x" << c.outputHeight;
        EXPECT_EQ(shown.width, c.expected.width) << c.outputWidth << "x" << c.outputHeight;
        EXPECT_EQ(shown.height, c.expected.height) << c.outputWidth << "x" << c.outputHeight;
    }
}

TEST(FrameLayout, OutputPointsMapBackToFramePixels)
{
    const FrameArea shown{10, 20, 1280, 960};
    const struct
    {
        int x, y, frameX, frameY;
    } cases[] = {
        {10, 20, 0, 0},  {11, 21, 0, 0},        {12, 22, 1, 1},  {1289, 979, 639, 479},
        {9, 19, -1, -1}, {1290, 980, 640, 480}, {0, 0, -5, -10},
    };
    for (const auto& c : cases)
    {
        int x = c.x, y = c.y;
        OutputToFrame(shown, 640, 480, x, y);
        EXPECT_EQ(x, c.frameX) << c.x;
        EXPECT_EQ(y, c.frameY) << c.y;
    }
}

// A clock that only moves when the pacer sleeps or the test says so.
class FakeTime
{
public:
    using Clock = CFramePacer::Clock;
    CFramePacer::Timing Timing()
    {
        return {[this] { return m_now; },
                [this](Clock::time_point until)
                {
                    sleeps.push_back(until - m_now);
                    if (until > m_now)
                        m_now = until;
                }};
    }
    void Pass(Clock::duration d) { m_now += d; }
    Clock::time_point Now() const { return m_now; }
    std::vector<Clock::duration> sleeps;

private:
    Clock::time_point m_now = Clock::time_point() + std::chrono::hours(1);
};

using std::chrono::microseconds;
using std::chrono::milliseconds;

TEST(FramePacer, WithoutVsyncFramesAreSpacedByTheRefreshPeriod)
{
    FakeTime time;
    CFramePacer pacer(time.Timing());
    pacer.SetRefreshRate(50); // 20 ms
    pacer.FrameDone(false);   // the first frame starts the beat
    const auto start = time.Now();
    for (int i = 0; i < 10; ++i)
    {
        time.Pass(milliseconds(3)); // the frame's own work
        pacer.FrameDone(false);
    }
    EXPECT_EQ(time.Now() - start, milliseconds(200));
    // A frame that overran by less than a period keeps the beat...
    time.Pass(milliseconds(30));
    pacer.FrameDone(false);
    EXPECT_EQ(time.Now() - start, milliseconds(230));
    time.Pass(milliseconds(2));
    pacer.FrameDone(false);
    EXPECT_EQ(time.Now() - start, milliseconds(240));
    // ...a long stall starts a new one instead of rushing through frames.
    time.Pass(milliseconds(100));
    const auto afterStall = time.Now();
    pacer.FrameDone(false);
    EXPECT_EQ(time.Now(), afterStall);
    pacer.FrameDone(false);
    EXPECT_EQ(time.Now() - afterStall, milliseconds(20));
}

TEST(FramePacer, VsyncThatWaitsPacesAloneAndVsyncThatDoesNotIsFoundOut)
{
    FakeTime time;
    CFramePacer pacer(time.Timing());
    pacer.SetRefreshRate(0); // unknown: 60 Hz
    for (int i = 0; i < 10; ++i)
    {
        time.Pass(microseconds(16667)); // presenting waited for the blank
        pacer.FrameDone(true);
    }
    EXPECT_TRUE(time.sleeps.empty());
    EXPECT_FALSE(pacer.IsVsyncIgnored());

    // A frame that shows nothing new still waits out the period.
    pacer.FrameDone(false);
    ASSERT_EQ(time.sleeps.size(), 1u);
    EXPECT_EQ(time.sleeps[0], pacer.GetPeriod());

    // Presents that come straight back: after a few, the sleep takes over.
    time.sleeps.clear();
    for (int i = 0; i <= CFramePacer::FastVsyncLimit; ++i)
    {
        time.Pass(milliseconds(10)); // faster than a 60 Hz display can show
        pacer.FrameDone(true);
    }
    EXPECT_TRUE(pacer.IsVsyncIgnored());
    EXPECT_FALSE(time.sleeps.empty());
}

TEST(FramePacer, IdleSleepsOnePeriod)
{
    FakeTime time;
    CFramePacer pacer(time.Timing());
    pacer.SetRefreshRate(100);
    const auto start = time.Now();
    pacer.Idle();
    EXPECT_EQ(time.Now() - start, milliseconds(10));
}

class NamedImage : public CFrameImage
{
public:
    NamedImage() : CFrameImage(16, 16) {}
};

TEST(DrawList, TheFingerprintFollowsEveryDetailOfTheFrame)
{
    NamedImage image, other;
    const PixelRect frame{0, 0, 640, 480};
    auto record = [&](CDrawList& list, int variant)
    {
        list.Clear();
        list.Fill(frame, PixelRect{0, 0, 640, 480}, variant == 1 ? 0xFF000001 : 0xFF000000);
        list.Blit(variant == 2 ? PixelRect{0, 0, 320, 480} : frame, variant == 3 ? other : image,
                  PixelRect{0, 0, 8, 8}, PixelRectF{variant == 4 ? 10.5f : 10.0f, 10, 8, 8},
                  variant == 5 ? 0xFF808080 : CDrawList::NoTint);
    };
    CDrawList base, again;
    record(base, 0);
    record(again, 0);
    EXPECT_EQ(base.Fingerprint(), again.Fingerprint());
    for (int variant = 1; variant <= 5; ++variant)
    {
        CDrawList changed;
        record(changed, variant);
        EXPECT_NE(changed.Fingerprint(), base.Fingerprint()) << "variant " << variant;
    }
}

TEST(DrawList, CommandsThatCannotTouchAPixelAreLeftOut)
{
    NamedImage image;
    const PixelRect clip{100, 100, 50, 50};
    CDrawList list;
    list.Fill(clip, PixelRect{0, 0, 50, 50}, 0xFFFFFFFF);     // outside the clip
    list.Fill(clip, PixelRect{100, 100, 10, 10}, 0x00FFFFFF); // transparent
    list.Fill(clip, PixelRect{100, 100, -5, 10}, 0xFFFFFFFF); // no size
    list.Blit(clip, image, PixelRect{0, 0, 8, 8}, PixelRectF{150, 100, 8, 8}, CDrawList::NoTint);
    list.Blit(clip, image, PixelRect{0, 0, 8, 8}, PixelRectF{120, 120, 8, 8}, 0x00FFFFFF);
    list.Blit(clip, image, PixelRect{0, 0, 8, 8}, PixelRectF{120, 120, 0, 8}, CDrawList::NoTint);
    EXPECT_TRUE(list.Commands().empty());
    // A fill is cut to the clip.
    list.Fill(clip, PixelRect{90, 140, 100, 100}, 0xFFFFFFFF);
    ASSERT_EQ(list.Commands().size(), 1u);
    const PixelRect& area = list.Commands()[0].area;
    EXPECT_EQ(area.x, 100);
    EXPECT_EQ(area.y, 140);
    EXPECT_EQ(area.w, 50);
    EXPECT_EQ(area.h, 10);
}

// A File attribute inside the program folder is taken from there; one from a
// root or a drive, on either system's spelling, stands as it is.
TEST(AssetPaths, FromTheProgramFolderUnlessFromARootOrADrive)
{
    const struct
    {
        const char* file;
        bool absolute;
    } cases[] = {
        {"images\\Sprites.tga", false},
        {"fonts/spleen.pcf", false},
        {"Sprites.tga", false},
        {"", false},
        {"1:\\x.tga", false},
        {"/tmp/x.tga", true},
        {"\\x.tga", true},
        {"\\\\server\\share\\x.tga", true},
        {"C:\\Temp\\x.tga", true},
        {"c:/temp/x.tga", true},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(IsAbsoluteAssetPath(c.file), c.absolute) << c.file;
        const std::string resolved = ResolveAssetPath(c.file);
        if (c.absolute)
            EXPECT_EQ(resolved, c.file);
        else
            EXPECT_EQ(resolved, GetProgramPath("%s", c.file)) << c.file;
    }
}

// Magenta turns transparent from every format the readers produce; other
// colours stay, opaque, and an image's own alpha is kept.
TEST(ImageFiles, EveryReaderFormatConvertsWithMagentaAsTheKey)
{
    struct Case
    {
        ImageFormat format;
        std::uint32_t magenta, red; // as MakeImage takes them
    };
    const Case cases[] = {
        {IF_P8, 1, 2},
        {IF_X1R5G5B5, 0x7C1F, 0x7C00},
        {IF_R5G6B5, 0xF81F, 0xF800},
        {IF_R8G8B8, 0xFF00FF, 0xFF0000},
        {IF_X8R8G8B8, 0x00FF00FF, 0x00FF0000},
        {IF_A8R8G8B8, 0xFFFF00FF, 0xFFFF0000},
    };
    for (const Case& c : cases)
    {
        ImageData image =
            MakeImage(c.format, 2, 1, [&](int x, int) { return x == 0 ? c.magenta : c.red; });
        if (c.format == IF_P8)
        {
            image.GetPalette()->SetColor(1, 255, 0, 255);
            image.GetPalette()->SetColor(2, 255, 0, 0);
        }
        ASSERT_TRUE(ConvertForDrawing(image)) << c.format;
        ASSERT_EQ(image.GetFormat(), IF_A8R8G8B8);
        const std::uint8_t* key = image.GetPixelAddress(0, 0);
        const std::uint8_t* red = image.GetPixelAddress(1, 0);
        EXPECT_EQ(key[3], 0) << "format " << c.format;
        EXPECT_EQ(red[3], 255) << "format " << c.format;
        EXPECT_GE(red[2], 0xF8) << "format " << c.format;
        EXPECT_EQ(red[1], 0) << "format " << c.format;
    }
    ImageData glass = MakeImage(IF_A8R8G8B8, 1, 1, [](int, int) { return 0x8000FF00u; });
    ASSERT_TRUE(ConvertForDrawing(glass));
    EXPECT_EQ(glass.GetPixelAddress(0, 0)[3], 0x80);
}

TEST(GlyphFont, SetsLatin1TextWithTheFontsMetrics)
{
    const ByteBuffer file = ReadFileToBuffer(TestFontPath().c_str());
    ASSERT_FALSE(file.IsEmpty()) << TestFontPath();
    std::string error;
    std::unique_ptr<CGlyphFont> font = CGlyphFont::Load(file, 16, 0, error);
    ASSERT_NE(font, nullptr) << error;
    EXPECT_GT(font->GetAscent(), 10);
    EXPECT_GE(font->GetLineHeight(), 16);

    // Each glyph of a line is placed at the pen, its top measured from the baseline.
    std::vector<PixelRect> placed;
    font->Layout("H\xFCH", 100, 50,
                 [&](const CGlyphFont::Glyph& glyph, int x, int y) {
                     placed.push_back(PixelRect{x, y, glyph.atlas.w, glyph.atlas.h});
                 });
    ASSERT_EQ(placed.size(), 3u); // u with diaeresis is a glyph of its own
    EXPECT_GE(placed[0].x, 100);
    EXPECT_LT(placed[0].x, 104);
    EXPECT_LT(placed[0].x, placed[1].x);
    EXPECT_LT(placed[1].x, placed[2].x);
    EXPECT_GE(placed[0].y, 50);
    EXPECT_EQ(placed[0].y + placed[0].h, 50 + font->GetAscent()); // H sits on the baseline
    EXPECT_EQ(font->MeasureWidth("HH"), 2 * font->MeasureWidth("H"));
    EXPECT_EQ(font->MeasureWidth("\x01\x1F"), 0); // control codes take no room
}

TEST(GlyphFont, RefusesWhatFreeTypeCannotUseWithAReason)
{
    const ByteBuffer font = ReadFileToBuffer(TestFontPath().c_str());
    ByteBuffer junk;
    junk.Append("not a font at all", 17);
    const struct
    {
        const ByteBuffer* file;
        int size, outline;
    } cases[] = {{&junk, 16, 0},
                 {&font, 0, 0},
                 {&font, CGlyphFont::MaxPixelSize + 1, 0},
                 {&font, 16, -1},
                 {&font, 16, CGlyphFont::MaxOutline + 1}};
    for (const auto& c : cases)
    {
        std::string error;
        EXPECT_EQ(CGlyphFont::Load(*c.file, c.size, c.outline, error), nullptr);
        EXPECT_FALSE(error.empty());
    }
}

// One glyph's pixels in an atlas, read as straight-alpha colour; outside
// the glyph everything is transparent.
struct AtlasGlyph
{
    const ImageData* atlas = nullptr;
    PixelRect rect{};

    int Alpha(int x, int y) const { return Byte(x, y, 3); }
    int Grey(int x, int y) const { return Byte(x, y, 1); }
    int Byte(int x, int y, int channel) const
    {
        if (x < 0 || y < 0 || x >= rect.w || y >= rect.h)
            return 0;
        return atlas->GetPixelAddress(rect.x + x, rect.y + y)[channel];
    }
    // The strongest ink within `reach` pixels across and down (a square).
    int InkNear(int x, int y, int reach) const
    {
        int strongest = 0;
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx)
                strongest = std::max(strongest, Alpha(x + dx, y + dy));
        return strongest;
    }
};

struct PlacedGlyph
{
    PixelRect where;
    PixelRect atlas;
};

std::vector<PlacedGlyph> Placed(const CGlyphFont& font, const std::string& text)
{
    std::vector<PlacedGlyph> placed;
    font.Layout(text, 100, 50,
                [&](const CGlyphFont::Glyph& glyph, int x, int y) {
                    placed.push_back({{x, y, glyph.atlas.w, glyph.atlas.h}, glyph.atlas});
                });
    return placed;
}

// The outline is a dark ring around every glyph's ink, and the ink, the
// advances and the line stay where they were: with the game's bitmap font
// the ring is exact, with an anti-aliased one it follows the ink's coverage.
TEST(GlyphFont, AnOutlineRingsTheInkInDarkAndMovesNothing)
{
    const struct
    {
        std::string file;
        int outline;
    } cases[] = {
        {GameFontPath(), 1},
        {TestFontPath(), 1},
        {TestFontPath(), 3},
    };
    const std::string text = "Money 0 Done 7 AVAW g\xE9@";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file + " outline " + std::to_string(c.outline));
        const ByteBuffer file = ReadFileToBuffer(c.file.c_str());
        ASSERT_FALSE(file.IsEmpty());
        std::string error;
        std::unique_ptr<CGlyphFont> plain = CGlyphFont::Load(file, 16, 0, error);
        std::unique_ptr<CGlyphFont> outlined = CGlyphFont::Load(file, 16, c.outline, error);
        ASSERT_NE(plain, nullptr) << error;
        ASSERT_NE(outlined, nullptr) << error;
        EXPECT_EQ(outlined->GetAscent(), plain->GetAscent());
        EXPECT_EQ(outlined->GetLineHeight(), plain->GetLineHeight());
        EXPECT_EQ(outlined->MeasureWidth(text), plain->MeasureWidth(text));
        for (int code = 1; code < 256; ++code)
        {
            const std::string one(1, static_cast<char>(code));
            EXPECT_EQ(outlined->MeasureWidth(one), plain->MeasureWidth(one)) << code;
        }

        const std::unique_ptr<ImageData> plainAtlas = plain->TakeAtlas();
        const std::unique_ptr<ImageData> outlinedAtlas = outlined->TakeAtlas();
        const std::vector<PlacedGlyph> before = Placed(*plain, text);
        const std::vector<PlacedGlyph> after = Placed(*outlined, text);
        ASSERT_EQ(after.size(), before.size());
        const int r = c.outline;
        for (std::size_t i = 0; i < before.size(); ++i)
        {
            // The glyph grows by the ring on every side, around the same ink.
            const PixelRect& b = before[i].where;
            const PixelRect& a = after[i].where;
            ASSERT_EQ(a.x, b.x - r) << i;
            ASSERT_EQ(a.y, b.y - r) << i;
            ASSERT_EQ(a.w, b.w + 2 * r) << i;
            ASSERT_EQ(a.h, b.h + 2 * r) << i;

            const AtlasGlyph ink{plainAtlas.get(), before[i].atlas};
            const AtlasGlyph ringed{outlinedAtlas.get(), after[i].atlas};
            for (int y = 0; y < a.h; ++y)
                for (int x = 0; x < a.w; ++x)
                {
                    const int coverage = ink.Alpha(x - r, y - r);
                    const int near = ink.InkNear(x - r, y - r, 1);
                    const int alpha = ringed.Alpha(x, y);
                    const int grey = ringed.Grey(x, y);
                    if (coverage == 255)
                    {
                        ASSERT_EQ(alpha, 255) << i << ": " << x << ", " << y;
                        ASSERT_EQ(grey, 255) << i << ": " << x << ", " << y;
                    }
                    else if (coverage == 0 && near > 0)
                    {
                        ASSERT_GE(alpha, near) << i << ": " << x << ", " << y;
                        ASSERT_EQ(grey, 0) << i << ": " << x << ", " << y;
                    }
                    else if (coverage > 0)
                    {
                        // Partly covered: the ink over the dark beneath it.
                        ASSERT_GE(alpha, coverage) << i << ": " << x << ", " << y;
                        ASSERT_GT(grey, 0) << i << ": " << x << ", " << y;
                    }
                    else if (ink.InkNear(x - r, y - r, r) == 0)
                    {
                        ASSERT_EQ(alpha, 0) << i << ": " << x << ", " << y;
                    }
                }
        }
    }
}
} // namespace
