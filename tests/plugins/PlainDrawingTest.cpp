// The plain renderer's drawing (plugins/gfxplain/raster) at every
// instruction-set level this processor has, against a pixel-by-pixel
// rendering of the same pieces: spans of keyed sprites, scaled copies kept
// between frames, tints, clipping, and the frame shown on a window's pixels.

#include "plugins/gfxplain/raster/Blitter.h"
#include "plugins/gfxplain/raster/Frame565.h"
#include "plugins/gfxplain/raster/Pixel565.h"
#include "plugins/gfxplain/raster/PlainImage.h"
#include "plugins/gfxshared/DrawList.h"

#include "imaging/ImageData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
// Reference, Drawn and Compare all index pixels by these two sizes, while the Pieces table and
// several rectangles in the tests spell out 160 and 120, so a change here has to be carried over
// to them.
constexpr int FrameWidth = 160;
constexpr int FrameHeight = 120;

// Each entry becomes one run of every test below, and SetUp skips the runs whose level this
// processor does not have.
const CpuLevel Levels[] = {CpuLevel::Sse2, CpuLevel::Avx2, CpuLevel::Avx512};

// An A8R8G8B8 image of keyed sprites: transparent background, opaque blobs,
// and a ring of partly transparent pixels around each blob.
ImageData SpriteSheet(int width, int height, unsigned seed)
{
    ImageData image;
    EXPECT_TRUE(image.CreateData(width, height, IF_A8R8G8B8));
    // The seed fixes the sequence, so a failing piece can be drawn again with the same pixels;
    // each test passes a seed of its own.
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Transparent pixels get a random colour too, so one that was copied instead of
            // skipped would show up in the comparison.
            const std::uint32_t colour = random() & 0xFFFFFF;
            // Cells are 7 pixels wide and 5 high, and their kind follows the diagonals: pixel (14,
            // 5) gives 2 + 1 = 3, a partly transparent one. Cells 1 and 2 are opaque but for about
            // one pixel in eight, which breaks up the runs of opaque pixels.
            const int cell = (x / 7 + y / 5) % 4;
            const std::uint32_t alpha = cell == 0   ? 0
                                        : cell == 3 ? 1 + random() % 254
                                                    : (random() % 8 == 0 ? 0 : 255);
            const std::uint32_t pixel = alpha << 24 | colour;
            std::memcpy(image.GetPixelAddress(x, y), &pixel, sizeof pixel);
        }
    return image;
}

// Copies four bytes, so the image must have 32-bit pixels and (x, y) must lie inside it; neither
// is checked here.
std::uint32_t PixelOf(const ImageData& image, int x, int y)
{
    std::uint32_t pixel;
    std::memcpy(&pixel, image.GetPixelAddress(x, y), sizeof pixel);
    return pixel;
}

// The drawing rule written out for one frame pixel at a time: a pixel whose
// centre lies inside the target takes the source pixel its centre maps to
// (in the 16.16 steps the renderer samples with), tinted, at its alpha.
class Reference
{
public:
    // Starts black, as Drawn does, so the two frames are alike before the first piece.
    Reference() : m_pixels(FrameWidth * FrameHeight, 0) {}

    // Does not clip: the area has to lie inside the frame, because At would otherwise index past
    // the vector or into another row.
    void Fill(const PixelRect& area, std::uint32_t argb)
    {
        for (int y = area.y; y < area.y + area.h; ++y)
            for (int x = area.x; x < area.x + area.w; ++x)
                At(x, y) = BlendOver(At(x, y), argb);
    }

    // Visits each pixel of the clip, which must lie inside the frame, and leaves out those whose
    // centre is not in the target. The source rectangle must lie inside the image.
    void Blit(const PixelRect& clip, const ImageData& image, const PixelRect& source,
              const PixelRectF& target, std::uint32_t tint)
    {
        for (int y = clip.y; y < clip.y + clip.h; ++y)
            for (int x = clip.x; x < clip.x + clip.w; ++x)
            {
                // The range is half open, so adjoining targets never share a pixel: a target from
                // 30.4 that is 25 wide covers columns 30 to 54, as 30.5 is inside and 55.5 is not.
                // Written as a negated test, it also skips every pixel when the target holds a
                // NaN.
                if (!(x + 0.5f >= target.x && x + 0.5f < target.x + target.w &&
                      y + 0.5f >= target.y && y + 0.5f < target.y + target.h))
                    continue;
                // Sample counts from the source rectangle's own corner, so source.x and source.y
                // are added only when the pixel is fetched.
                const int column = Sample(x, clip.x, target.x, target.w, source.w);
                const int row = Sample(y, clip.y, target.y, target.h, source.h);
                const std::uint32_t pixel = PixelOf(image, source.x + column, source.y + row);
                At(x, y) = BlendOver(At(x, y), Tinted(pixel, tint));
            }
    }

    const std::vector<std::uint16_t>& Pixels() const { return m_pixels; }

private:
    std::uint16_t& At(int x, int y) { return m_pixels[y * FrameWidth + x]; }

    // The first covered pixel starts at floor((centre - start) * scale) in
    // 16.16, and each one after it is one step of floor(scale) further on.
    static int Sample(int pixel, int clipFrom, float start, float size, int sourceSize)
    {
        // The first pixel whose centre is not left of the start: for 30.4 that is ceil(29.9) = 30.
        // When the clip cuts the target, the steps are counted from the clip's edge instead, which
        // changes how the rounding adds up.
        const int first = std::max(clipFrom, static_cast<int>(std::ceil(start - 0.5f)));
        const double scale = static_cast<double>(sourceSize) / size;
        // Both parts are rounded down separately, and that can decide the column. With 16 source
        // pixels over 40 from x = 20, the scale is 0.4, the first position 13107 and the step
        // 26214. Pixel 22 is then at 13107 + 2 * 26214 = 65535, still column 0, though exact
        // arithmetic would give 2.5 * 0.4 = 1. Computing each centre afresh would therefore not
        // match the renderer.
        const long long position =
            static_cast<long long>(std::floor((first + 0.5 - start) * scale * 65536.0)) +
            static_cast<long long>(pixel - first) *
                static_cast<long long>(std::floor(scale * 65536.0));
        // Keeps rounding at either end from leading to a pixel outside the source rectangle.
        return static_cast<int>(std::clamp<long long>(position >> 16, 0, sourceSize - 1));
    }

    std::vector<std::uint16_t> m_pixels;
};

// The blitter's frame, starting from the same pixels as the reference's.
class Drawn
{
public:
    explicit Drawn(const PixelLoops& loops)
        : m_pixels(FrameWidth * FrameHeight, 0), m_blitter(loops)
    {
        // The blitter goes on drawing into this vector's memory, so the vector must not be
        // resized, and a Drawn should not be copied: the copy's blitter would still be set to the
        // first one's pixels.
        m_blitter.SetFrame({m_pixels.data(), FrameWidth, FrameHeight, FrameWidth});
    }
    CBlitter& Blitter() { return m_blitter; }
    const std::vector<std::uint16_t>& Pixels() const { return m_pixels; }

private:
    std::vector<std::uint16_t> m_pixels;
    CBlitter m_blitter;
};

// Where the first difference is, or "same".
std::string Compare(const std::vector<std::uint16_t>& drawn,
                    const std::vector<std::uint16_t>& expected)
{
    // Both vectors must hold a whole frame, since only the first one's size bounds the loop. Index
    // 325 is reported as (5, 2), and the values are the raw 16-bit pixels in decimal.
    for (std::size_t i = 0; i < drawn.size(); ++i)
        if (drawn[i] != expected[i])
            return "(" + std::to_string(i % FrameWidth) + ", " + std::to_string(i / FrameWidth) +
                   ") is " + std::to_string(drawn[i]) + ", not " + std::to_string(expected[i]);
    return "same";
}

// Runs every test once for each CPU level, with that level's pixel loops in m_loops.
class PlainDrawing : public ::testing::TestWithParam<CpuLevel>
{
protected:
    void SetUp() override
    {
        // A null result means the level cannot run here. Skipping in SetUp keeps the test's body
        // from running, which is why the tests dereference m_loops without a check.
        m_loops = PixelLoopsAt(GetParam());
        if (m_loops == nullptr)
            GTEST_SKIP() << "this processor has no " << GetCpuLevelName(GetParam());
    }
    const PixelLoops* m_loops = nullptr;
};

// The arguments of one Blit and the words that name it in a failure. The clip must stay inside the
// frame and the source inside the 64 x 48 sheet, because the reference checks neither; the target
// may be fractional and reach far outside.
struct Piece
{
    PixelRect clip;
    PixelRect source;
    PixelRectF target;
    std::uint32_t tint;
    const char* what;
};

// clang-format off
const Piece Pieces[] = {
    {{0, 0, 160, 120}, {3, 2, 30, 20},   {10, 10, 30, 20},       0xFFFFFFFF, "a sprite at its own size"},
    {{0, 0, 160, 120}, {0, 0, 64, 48},   {-20, -7, 64, 48},      0xFFFFFFFF, "cut at the frame's top left"},
    {{0, 0, 160, 120}, {40, 30, 24, 18}, {150, 110, 24, 18},     0xFFFFFFFF, "cut at the frame's bottom right"},
    {{20, 15, 50, 40}, {5, 5, 50, 40},   {10, 5, 50, 40},        0xFFFFFFFF, "cut by a clip on every side"},
    {{0, 0, 160, 120}, {7, 3, 25, 25},   {30.4f, 20.6f, 25, 25}, 0xFFFFFFFF, "at its own size between pixels"},
    {{0, 0, 160, 120}, {7, 3, 25, 25},   {30, 20, 25, 25},       0xC0FF8040, "tinted, alpha included"},
    {{0, 0, 160, 120}, {7, 3, 25, 25},   {30, 20, 25, 25},       0xFF808080, "tinted, opaque"},
    {{0, 0, 160, 120}, {0, 0, 64, 48},   {-1, -1, 162, 122},     0xFF404080, "scaled over the frame and tinted"},
    {{0, 0, 160, 120}, {10, 10, 16, 12}, {20, 30, 16, 48},       0xFFFFFFFF, "scaled in height only"},
    {{0, 0, 160, 120}, {10, 10, 16, 12}, {20, 30, 40, 12},       0xFFFFFFFF, "scaled in width only"},
    {{0, 0, 160, 120}, {2, 2, 60, 44},   {40.5f, 30.25f, 17.3f, 9.1f}, 0xFFFFFFFF, "shrunk"},
    {{10, 10, 100, 80}, {2, 2, 20, 20},  {-500, -400, 1000, 900}, 0x80FFFFFF, "scaled far past the clip"},
};
// clang-format on

TEST_P(PlainDrawing, EveryPieceAsThePixelByPixelRule)
{
    const ImageData sheet = SpriteSheet(64, 48, 1);
    const CRasterImage image(sheet);
    for (const Piece& piece : Pieces)
    {
        Reference expected;
        Drawn drawn(*m_loops);
        // Over something other than black, so that blending shows.
        expected.Fill({0, 0, FrameWidth, FrameHeight}, 0xFF3366CC);
        // A half-transparent fill over the left half gives blended pixels a second background, and
        // tests the blending of fills as well.
        expected.Fill({0, 0, FrameWidth / 2, FrameHeight}, 0x80FFEE00);
        drawn.Blitter().Fill({0, 0, FrameWidth, FrameHeight}, 0xFF3366CC);
        drawn.Blitter().Fill({0, 0, FrameWidth / 2, FrameHeight}, 0x80FFEE00);
        // Drawn once only: whichever way the blitter gets there, each of the three frames below
        // has to equal this one picture.
        expected.Blit(piece.clip, sheet, piece.source, piece.target, piece.tint);
        // Three frames: drawn directly, then the copy made, then the copy kept.
        for (int frame = 0; frame < 3; ++frame)
        {
            // The opaque fill that follows wipes out the frame before, so partly transparent
            // pixels do not build up from one frame to the next. The blitter and the image have to
            // be the same ones throughout, or no copy would be kept between frames.
            drawn.Blitter().StartFrame();
            drawn.Blitter().Fill({0, 0, FrameWidth, FrameHeight}, 0xFF3366CC);
            drawn.Blitter().Fill({0, 0, FrameWidth / 2, FrameHeight}, 0x80FFEE00);
            drawn.Blitter().Blit(piece.clip, image, piece.source, piece.target, piece.tint);
            drawn.Blitter().FinishFrame();
            EXPECT_EQ(Compare(drawn.Pixels(), expected.Pixels()), "same")
                << piece.what << ", frame " << frame;
        }
    }
}

// Lets 400 overlapping pieces and 58 fills pile up in one frame and compares once at the end. Both
// sides must get the same calls in the same order, as blending depends on what is already there.
TEST_P(PlainDrawing, ManyRandomPiecesInOneFrame)
{
    const ImageData sheet = SpriteSheet(97, 61, 2);
    const CRasterImage image(sheet);
    std::mt19937 random(3);
    Reference expected;
    Drawn drawn(*m_loops);
    for (int n = 0; n < 400; ++n)
    {
        const int w = 1 + random() % 60, h = 1 + random() % 50;
        // The offset's range shrinks as the piece grows, so the source never leaves the 97 x 61
        // sheet: a width of 60 allows 0 to 37, and 37 + 60 = 97.
        const PixelRect source{static_cast<int>(random() % (97 - w + 1)),
                               static_cast<int>(random() % (61 - h + 1)), w, h};
        const bool ownSize = random() % 2 == 0;
        // The remainder is made an int before 30 is taken off, since the generator's values are
        // unsigned and would wrap below zero. The result runs from -30 to just under 190, so
        // pieces are cut at either side or miss the frame; about a third lie between pixels.
        const float x = static_cast<float>(static_cast<int>(random() % 220) - 30) +
                        (random() % 3 == 0 ? (random() % 100) / 100.0f : 0.0f);
        const float y = static_cast<float>(static_cast<int>(random() % 170) - 25);
        const PixelRectF target{x, y, ownSize ? w : 1.0f + random() % 120,
                                ownSize ? h : 1.0f + random() % 90};
        // Plain, darkened, half transparent and coloured, so that opaque and blended tints both
        // occur.
        const std::uint32_t tints[] = {0xFFFFFFFF, 0xFF808080, 0x80FFFFFF, 0xFF20C040};
        const std::uint32_t tint = tints[random() % 4];
        const PixelRect clip = random() % 4 == 0 ? PixelRect{15, 10, 120, 90}
                                                 : PixelRect{0, 0, FrameWidth, FrameHeight};
        expected.Blit(clip, sheet, source, target, tint);
        drawn.Blitter().Blit(clip, image, source, target, tint);
        if (n % 7 == 0)
        {
            // At most 99 + 60 = 159 across and 79 + 40 = 119 down, so the area stays inside the
            // frame as Reference::Fill requires.
            const PixelRect area{static_cast<int>(random() % 100), static_cast<int>(random() % 80),
                                 static_cast<int>(1 + random() % 60),
                                 static_cast<int>(1 + random() % 40)};
            // The alpha is random as well, so most of these fills blend.
            const std::uint32_t colour = static_cast<std::uint32_t>(random());
            expected.Fill(area, colour);
            drawn.Blitter().Fill(area, colour);
        }
    }
    EXPECT_EQ(Compare(drawn.Pixels(), expected.Pixels()), "same");
}

// Changes one thing at a time, first the tint and then the image, while source and target stay the
// same, so a copy kept for the earlier piece would show at once.
TEST_P(PlainDrawing, AKeptCopyFollowsItsPieceAndTheImageItCameFrom)
{
    const ImageData first = SpriteSheet(64, 48, 4), second = SpriteSheet(64, 48, 5);
    auto image = std::make_unique<CRasterImage>(first);
    const PixelRect all{0, 0, FrameWidth, FrameHeight}, source{0, 0, 64, 48};
    const PixelRectF target{-1, -1, 162, 122};
    Drawn drawn(*m_loops);
    // Draws one frame and its reference and returns Compare's answer. The lambda reads `image` at
    // the time of the call, so `pixels` must be the data the current image was made from.
    const auto frame = [&](const ImageData& pixels, std::uint32_t tint)
    {
        drawn.Blitter().StartFrame();
        drawn.Blitter().Fill(all, 0xFF3366CC);
        drawn.Blitter().Blit(all, *image, source, target, tint);
        drawn.Blitter().FinishFrame();
        Reference expected;
        expected.Fill(all, 0xFF3366CC);
        expected.Blit(all, pixels, source, target, tint);
        return Compare(drawn.Pixels(), expected.Pixels());
    };
    // Three frames, so that a copy has been made and used before the tint changes.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(frame(first, 0xFFFFFFFF), "same") << "frame " << i;
    EXPECT_EQ(frame(first, 0xFF808080), "same") << "another tint";
    EXPECT_EQ(frame(first, 0xFF808080), "same") << "another tint, its copy made";
    // A new image where the old one was: its copy is never taken for the old one's.
    image.reset();
    image = std::make_unique<CRasterImage>(second);
    // Source, target and tint are those of the last frame, so nothing but the image tells the two
    // pieces apart.
    EXPECT_EQ(frame(second, 0xFF808080), "same") << "a new image";
}

// Draws 50 pieces more than MaxKeptPieces from one image; those past the limit must look no
// different from those before it.
TEST_P(PlainDrawing, PiecesBeyondWhatAnImageKeepsAreDrawnAlike)
{
    const ImageData sheet = SpriteSheet(80, 80, 6);
    const CRasterImage image(sheet);
    Reference expected;
    Drawn drawn(*m_loops);
    const PixelRect all{0, 0, FrameWidth, FrameHeight};
    int n = 0;
    // Each pair of w and x comes up once, so no two pieces are the same. There are 3185 such
    // pairs, and MaxKeptPieces + 50 must not exceed that, or the loops would end early.
    for (int w = 1; w <= 70 && n < static_cast<int>(CRasterImage::MaxKeptPieces) + 50; ++w)
        for (int x = 0; x + w <= 80 && n < static_cast<int>(CRasterImage::MaxKeptPieces) + 50;
             ++x, ++n)
        {
            // The lowest row reached is bounded by 39 + 37 = 76, inside the 80 rows of the sheet.
            const PixelRect source{x, n % 40, w, 1 + n % 37};
            const PixelRectF target{static_cast<float>(n % 150) - 5,
                                    static_cast<float>(n % 110) - 5, static_cast<float>(w),
                                    static_cast<float>(source.h)};
            expected.Blit(all, sheet, source, target, 0xFFFFFFFF);
            drawn.Blitter().Blit(all, image, source, target, 0xFFFFFFFF);
        }
    EXPECT_EQ(Compare(drawn.Pixels(), expected.Pixels()), "same");
}

TEST_P(PlainDrawing, TargetsOutOfAllProportionDrawOnlyInsideTheClip)
{
    const ImageData sheet = SpriteSheet(64, 48, 7);
    const CRasterImage image(sheet);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Infinite, NaN, almost empty and enormous targets. 3e9 is already past the range of a 32-bit
    // int, and converting such a float to int is undefined in C++, so the bounds have to be
    // limited before they are converted.
    const PixelRectF targets[] = {
        {-inf, -inf, inf, inf}, {nan, 10, 20, 20},          {10, 10, 1e-30f, 1e-30f},
        {0.4f, 0.4f, 1e-7f, 1}, {-3e9f, -3e9f, 6e9f, 6e9f}, {1e30f, 1e30f, 10, 10},
    };
    const PixelRect clip{40, 30, 20, 20};
    for (const PixelRectF& target : targets)
    {
        // A marker value instead of a reference picture: the test asks only that pixels outside
        // the clip keep it, and says nothing of those inside.
        std::vector<std::uint16_t> pixels(FrameWidth * FrameHeight, 0x1234);
        CBlitter blitter(*m_loops);
        blitter.SetFrame({pixels.data(), FrameWidth, FrameHeight, FrameWidth});
        // Repeated so that the frames in which a copy is made and kept meet these targets too.
        for (int frame = 0; frame < 3; ++frame)
        {
            blitter.StartFrame();
            blitter.Blit(clip, image, {0, 0, 64, 48}, target, 0xFFFFFFFF);
            blitter.FinishFrame();
        }
        for (int y = 0; y < FrameHeight; ++y)
            for (int x = 0; x < FrameWidth; ++x)
            {
                const bool outside =
                    x < clip.x || x >= clip.x + clip.w || y < clip.y || y >= clip.y + clip.h;
                ASSERT_TRUE(!outside || pixels[y * FrameWidth + x] == 0x1234)
                    << "(" << x << ", " << y << ") for a target at " << target.x;
            }
    }
}

// A whole frame from a draw list, as the renderer draws it: what a later
// opaque piece covers entirely is left out, which must never show.
TEST_P(PlainDrawing, AListAsEveryPieceInTurnFromBlack)
{
    ImageData solid;
    ASSERT_TRUE(solid.CreateData(8, 8, IF_A8R8G8B8));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            // Opaque everywhere, with green rising by 30 a column and blue by 30 a row; the
            // highest value, 210, still fits its eight bits.
            const std::uint32_t pixel =
                0xFF000000u | static_cast<std::uint32_t>(x * 30 << 8 | y * 30);
            std::memcpy(solid.GetPixelAddress(x, y), &pixel, sizeof pixel);
        }
    const ImageData sheet = SpriteSheet(64, 48, 9);
    const CPlainImage opaque(solid), sprites(sheet);
    const PixelRect all{0, 0, FrameWidth, FrameHeight};
    // Only the first case hides all that was drawn before it. In the others something earlier must
    // still show: the black bottom row, the pieces through a tint of alpha 0xF0, or the pieces
    // through the sheet's holes.
    const struct
    {
        const CPlainImage& image;
        // Must be the data `image` was made from, as the reference reads its pixels here.
        const ImageData& pixels;
        PixelRectF cover;
        std::uint32_t tint;
        const char* what;
    } cases[] = {
        {opaque, solid, {-1, -1, 162, 122}, 0xFF808080, "an opaque image over the whole frame"},
        {opaque, solid, {0, 0, 160, 119}, 0xFFFFFFFF, "one row short of the frame"},
        {opaque, solid, {-1, -1, 162, 122}, 0xF0FFFFFF, "over the whole frame, not quite opaque"},
        {sprites, sheet, {-1, -1, 162, 122}, 0xFFFFFFFF, "an image with holes over the frame"},
    };
    for (const auto& c : cases)
    {
        CDrawList list;
        Reference expected;
        // Every piece goes to the list and to the reference in the same order; two come before the
        // covering piece.
        list.Fill(all, {10, 10, 50, 50}, 0xFF00FF00);
        expected.Fill({10, 10, 50, 50}, 0xFF00FF00);
        list.Blit(all, sprites, {0, 0, 64, 48}, {20, 20, 64, 48}, 0xFFFFFFFF);
        expected.Blit(all, sheet, {0, 0, 64, 48}, {20, 20, 64, 48}, 0xFFFFFFFF);
        list.Blit(all, c.image, {0, 0, 8, 8}, c.cover, c.tint);
        expected.Blit(all, c.pixels, {0, 0, 8, 8}, c.cover, c.tint);
        // Comes after the covering piece, so it has to be drawn in every case.
        list.Blit(all, sprites, {3, 3, 30, 30}, {100, 60, 30, 30}, 0xFFFFFFFF);
        expected.Blit(all, sheet, {3, 3, 30, 30}, {100, 60, 30, 30}, 0xFFFFFFFF);
        // The frame starts out as something other than black, while the reference starts black, so
        // DrawFrame itself has to see to the pixels no piece covers.
        std::vector<std::uint16_t> pixels(FrameWidth * FrameHeight, 0x1234);
        CBlitter blitter(*m_loops);
        blitter.SetFrame({pixels.data(), FrameWidth, FrameHeight, FrameWidth});
        blitter.DrawFrame(list);
        EXPECT_EQ(Compare(pixels, expected.Pixels()), "same") << c.what;
    }
}

// The frame on a window's pixels of either format, at 1x, 2x and a size that
// is no whole multiple, between black bars.
TEST_P(PlainDrawing, TheFrameShownOnAWindowsPixels)
{
    std::vector<std::uint16_t> pixels(FrameWidth * FrameHeight);
    std::mt19937 random(8);
    // Random pixels make a row or column taken from the wrong place all but certain to differ.
    for (std::uint16_t& pixel : pixels)
        pixel = static_cast<std::uint16_t>(random());
    const Frame565 frame{pixels.data(), FrameWidth, FrameHeight, FrameWidth};
    // The window below is larger than each of these: the 2x frame ends at 330 and 260 in a window
    // of 340 x 262, so there are bars to check in every case.
    const FrameArea places[] = {{0, 0, 160, 120}, {10, 20, 320, 240}, {3, 1, 250, 190}};
    // The pitch is in bytes and 12 longer than a row of 32-bit pixels, so code that took the width
    // for the pitch would slant the picture. The 16-bit format uses the same pitch and leaves half
    // of each row unused.
    constexpr int Width = 340, Height = 262, Pitch = 4 * Width + 12;
    for (const ShowTarget::Format format :
         {ShowTarget::Format::Xrgb8888, ShowTarget::Format::Rgb565})
        for (const FrameArea& shown : places)
        {
            // Filled with 0xFF, so a bar that was never painted reads as white and not as the
            // black expected.
            std::vector<std::uint8_t> window(Pitch * Height, 0xFF);
            ShowScratch scratch;
            ShowOnPixels(frame, ShowTarget{window.data(), Pitch, Width, Height, format}, shown,
                         scratch, *m_loops);
            const bool wide = format == ShowTarget::Format::Xrgb8888;
            for (int y = 0; y < Height; ++y)
                for (int x = 0; x < Width; ++x)
                {
                    std::uint16_t expected = 0;
                    // Inside the frame's area each window pixel takes the nearest frame pixel,
                    // rounded down: at a width of 250, column 100 shows 100 * 160 / 250 = 64. The
                    // row is divided down to a whole number before it is multiplied by FrameWidth;
                    // another order would land in the middle of a row.
                    if (x >= shown.x && x < shown.x + shown.width && y >= shown.y &&
                        y < shown.y + shown.height)
                        expected = pixels[(y - shown.y) * FrameHeight / shown.height * FrameWidth +
                                          (x - shown.x) * FrameWidth / shown.width];
                    // Cleared first, because the 16-bit format fills only two of its four bytes.
                    std::uint32_t got = 0;
                    std::memcpy(&got, window.data() + y * Pitch + (wide ? 4 : 2) * x, wide ? 4 : 2);
                    // The top byte of a 32-bit pixel carries no colour and may hold anything, so
                    // it is masked off before the comparison.
                    ASSERT_EQ(wide ? got & 0xFFFFFF : got, wide ? Expand565(expected) : expected)
                        << "(" << x << ", " << y << ") shown at " << shown.width << " x "
                        << shown.height << (wide ? ", 32-bit" : ", 16-bit");
                }
            // Past each row's pixels the window's memory is left alone.
            for (int y = 0; y < Height; ++y)
                ASSERT_EQ(window[y * Pitch + (wide ? 4 : 2) * Width], 0xFF) << "row " << y;
        }
}

// GoogleTest accepts only letters, digits and underscores in these names and needs each to be
// unique, which binds what GetCpuLevelName may return for the levels tested.
std::string LevelName(const ::testing::TestParamInfo<CpuLevel>& level)
{
    return GetCpuLevelName(level.param);
}

INSTANTIATE_TEST_SUITE_P(Levels, PlainDrawing, ::testing::ValuesIn(Levels), LevelName);
} // namespace
