/*
 * Checks the pixel container's size arithmetic, its addressing and its ownership of memory, with
 * expected values worked out by hand. Images get their storage in two ways: CreateData allocates a
 * block that the image owns, while Attach points it at a block belonging to the caller. The cases
 * then follow what happens to block, palette, pitch and colour key when images are re-created,
 * copied, converted or refused. Line size means the bytes that hold pixels and pitch the distance
 * between rows, so many cases pick a pitch larger than the line to keep the two apart.
 */
#include "imaging/ImageData.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using Lines = std::vector<std::string>;

TEST(ImageFormat, TableOfFormats)
{
    struct Row
    {
        unsigned format;
        // Bits from the free function and from an image are separate columns because they differ
        // for IF_X1R5G5B5: 16 bits of storage, but 15 reported by the image.
        int bits, imageBits, bytes, line9, line10;
        unsigned paletteSize;
    };
    // Widths 9 and 10 show the rounding up to whole bytes. Nine 4-bit pixels are 36 bits, so 5
    // bytes; nine 2-bit pixels are 18 bits, so 3 bytes; nine 1-bit pixels take 2 bytes.
    const Row rows[] = {
        {IF_NONE, 0, 0, 0, 0, 0, 0},
        {IF_P8, 8, 8, 1, 9, 10, 256},
        {IF_A1R5G5B5, 16, 16, 2, 18, 20, 0},
        {IF_X1R5G5B5, 16, 15, 2, 18, 20, 0},
        {IF_R5G6B5, 16, 16, 2, 18, 20, 0},
        {IF_R8G8B8, 24, 24, 3, 27, 30, 0},
        {IF_X8R8G8B8, 32, 32, 4, 36, 40, 0},
        {IF_A8R8G8B8, 32, 32, 4, 36, 40, 0},
        {IF_A8, 8, 8, 1, 9, 10, 0},
        {IF_A4R4G4B4, 16, 16, 2, 18, 20, 0},
        {10, 0, 0, 0, 0, 0, 0},
        {IF_P4, 4, 4, 0, 5, 5, 16},
        {IF_P1, 1, 1, 0, 2, 2, 2},
        {IF_P2, 2, 2, 0, 3, 3, 4},
        {99, 0, 0, 0, 0, 0, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.format);
        ImageFormat format = static_cast<ImageFormat>(row.format);
        EXPECT_EQ(BitsPerPixelOf(format), row.bits);
        EXPECT_EQ(BytesPerPixelOf(format), row.bytes);
        EXPECT_EQ(LineSizeOf(format, 9), row.line9);
        EXPECT_EQ(LineSizeOf(format, 10), row.line10);
        EXPECT_EQ(PaletteSizeOf(format), row.paletteSize);

        ImageData image;
        // Creation must succeed even for IF_NONE and the unlisted numbers 10 and 99; they give an
        // image with zero line size and no palette.
        ASSERT_TRUE(image.CreateData(9, 2, format));
        EXPECT_EQ(image.GetBitsPerPixel(), row.imageBits);
        EXPECT_EQ(image.GetBytesPerPixel(), row.bytes);
        EXPECT_EQ(image.GetLineSize(), row.line9);
        EXPECT_EQ(image.GetPitch(), row.line9);
        EXPECT_EQ(image.GetDataSize(), 2 * row.line9);
        // A missing palette counts as 0 entries, so formats with and without one share the same
        // check.
        unsigned entries = image.GetPalette() ? image.GetPalette()->GetCount() : 0;
        EXPECT_EQ(entries, row.paletteSize);
    }
}

TEST(ImageData, CreateData)
{
    ImageData image;
    EXPECT_EQ(image.GetFormat(), IF_NONE);
    EXPECT_EQ(image.GetData(), nullptr);
    EXPECT_EQ(image.GetPalette(), nullptr);

    ASSERT_TRUE(image.CreateData(10, 3, IF_P4, 0));
    EXPECT_EQ(image.GetLineSize(), 5);
    EXPECT_EQ(image.GetPitch(), 5);
    EXPECT_EQ(image.GetDataSize(), 15);
    EXPECT_TRUE(image.OwnsData());
    for (int i = 0; i < 15; ++i)
        ASSERT_EQ(image.GetData()[i], 0);
    ASSERT_NE(image.GetPalette(), nullptr);
    EXPECT_EQ(image.GetPalette()->GetCount(), 16u);
    for (unsigned i = 0; i < 16 * 3; ++i)
        ASSERT_EQ(image.GetPalette()->GetEntries()[i], 0);

    // Re-creating frees the old block and palette.
    ASSERT_TRUE(image.CreateData(4, 4, IF_R8G8B8, 16));
    // The data size counts the padding too: 4 rows of pitch 16 make 64 bytes, although only 12
    // bytes of each row hold pixels.
    EXPECT_EQ(image.GetPitch(), 16);
    EXPECT_EQ(image.GetLineSize(), 12);
    EXPECT_EQ(image.GetDataSize(), 64);
    EXPECT_EQ(image.GetPalette(), nullptr);
    EXPECT_EQ(image.GetWidth(), 4);
    EXPECT_EQ(image.GetHeight(), 4);
}

// Sizes a file can ask for are checked before anything is allocated.
TEST(ImageData, RefusesSizesOutsideTheLimits)
{
    struct Size
    {
        int width, height;
        ImageFormat format;
        int pitch;
        const char* line;
    };
    // Each row breaks a limit in its own way. 8192 x 8193 at 4 bytes is one row more than 2^28
    // bytes; 70000 x 1 is small in bytes but too wide; pitch 8 is shorter than the 12 bytes that 4
    // pixels need; three rows of pitch 0x7FFFFFFF overflow a 32-bit int.
    const Size sizes[] = {
        {60000, 60000, IF_A8R8G8B8, 0,
         "ImageData::CreateData size refused: 60000 x 60000, pitch 0"},
        {60000, 60000, IF_P1, 0, "ImageData::CreateData size refused: 60000 x 60000, pitch 0"},
        {8192, 8193, IF_X8R8G8B8, 0, "ImageData::CreateData size refused: 8192 x 8193, pitch 0"},
        {70000, 1, IF_A8, 0, "ImageData::CreateData size refused: 70000 x 1, pitch 0"},
        {-1, 5, IF_P8, 0, "ImageData::CreateData size refused: -1 x 5, pitch 0"},
        {5, -1, IF_P8, 0, "ImageData::CreateData size refused: 5 x -1, pitch 0"},
        {4, 2, IF_R8G8B8, 8, "ImageData::CreateData size refused: 4 x 2, pitch 8"},
        {2, 2, IF_R8G8B8, -8, "ImageData::CreateData size refused: 2 x 2, pitch -8"},
        {1, 3, IF_A8, 0x7FFFFFFF, "ImageData::CreateData size refused: 1 x 3, pitch 2147483647"},
    };
    for (const Size& s : sizes)
    {
        SCOPED_TRACE(s.line);
        ImageData image;
        // Starting from a valid image shows that a refused call also drops the earlier block and
        // size instead of leaving them in place.
        ASSERT_TRUE(image.CreateData(2, 2, IF_P8));
        LogCapture log;
        EXPECT_FALSE(image.CreateData(s.width, s.height, s.format, s.pitch));
        EXPECT_EQ(log.Lines(), (Lines{s.line}));
        EXPECT_EQ(image.GetData(), nullptr);
        EXPECT_EQ(image.GetWidth(), 0);
        EXPECT_EQ(image.GetHeight(), 0);
        EXPECT_EQ(image.GetDataSize(), 0);
        EXPECT_EQ(image.GetRow(1), nullptr);
    }
}

TEST(ImageData, CopyHasTheTightPitch)
{
    ImageData src;
    ASSERT_TRUE(src.CreateData(4, 2, IF_R8G8B8, 16));
    for (int i = 0; i < src.GetDataSize(); ++i)
        src.GetData()[i] = static_cast<std::uint8_t>(i);
    src.ConvertSelfTo(IF_A8R8G8B8, 16, true, 0x0A0B0C); // sets the colour key
    ImageData copy(src);
    EXPECT_EQ(copy.GetPitch(), 16);
    // Back at 3 bytes per pixel, the forced pitch of 16 leaves 4 spare bytes behind each 12-byte
    // row. The copy must drop them but keep the colour key.
    ASSERT_TRUE(src.ConvertSelfTo(IF_R8G8B8, 16, false, 0x0A0B0C));
    ImageData tight(src);
    EXPECT_EQ(tight.GetPitch(), 12);
    EXPECT_EQ(tight.GetLineSize(), 12);
    EXPECT_EQ(tight.GetColorKey(), 0x0A0B0Cu);
    // Rows are compared one at a time because row 1 starts at byte 12 in the copy and at byte 16
    // in the source.
    for (int y = 0; y < 2; ++y)
        EXPECT_EQ(std::memcmp(tight.GetRow(y), src.GetRow(y), 12), 0) << y;
}

TEST(ImageData, CopyOwnsItsPalette)
{
    ImageData src;
    ASSERT_TRUE(src.CreateData(2, 1, IF_P8));
    src.GetPalette()->SetColor(3, 1, 2, 3);
    src.GetData()[1] = 3;
    ImageData copy(src);
    // Changing the source after the copy exposes a shared palette: blue of entry 3 would then read
    // 0 instead of 3.
    src.GetPalette()->SetColor(3, 0, 0, 0);
    ASSERT_NE(copy.GetPalette(), nullptr);
    EXPECT_EQ(copy.GetPalette()->GetBlue(3), 3);
    EXPECT_EQ(copy.GetData()[1], 3);

    // Without palette (read as grey) the copy stays without one.
    src.SetPalette(nullptr);
    ImageData grey(src);
    EXPECT_EQ(grey.GetPalette(), nullptr);

    Palette four;
    four.Resize(4);
    src.SetPalette(&four);
    src.SetPalette(src.GetPalette()); // keeping its own palette is harmless
    EXPECT_EQ(src.GetPalette()->GetCount(), 4u);
}

TEST(ImageData, AttachAdoptsWithoutCopying)
{
    std::vector<std::uint8_t> block(3 * 8, 0x11);
    {
        ImageData image;
        ASSERT_TRUE(image.CreateData(1, 1, IF_P8));
        image.Attach(2, 3, 8, IF_R8G8B8, block.data());
        EXPECT_EQ(image.GetData(), block.data());
        EXPECT_FALSE(image.OwnsData());
        EXPECT_EQ(image.GetPitch(), 8);
        EXPECT_EQ(image.GetLineSize(), 6);
        EXPECT_NE(image.GetPalette(), nullptr); // the palette stays
        // Row 2 at pitch 8 starts at byte 16, which is checked in the caller's block below.
        image.GetRow(2)[0] = 0x22;

        // Pitch 0 asks for the tight one: 3 pixels of 4 bytes give 12, and two such rows fill the
        // 24-byte block exactly.
        image.Attach(3, 2, 0, IF_X8R8G8B8, block.data());
        EXPECT_EQ(image.GetPitch(), 12);
    }
    // Read after the image has been destroyed: the block still belongs to the vector, and the
    // write made through the image is in it.
    EXPECT_EQ(block[16], 0x22);
    EXPECT_EQ(block[0], 0x11);

    ImageData image;
    LogCapture log;
    // The three refusals are a negative width, a pitch of 4 below the 6 bytes two pixels need, and
    // a null block. Each logs one line and leaves the image empty.
    image.Attach(-3, 2, 0, IF_R8G8B8, block.data());
    image.Attach(2, 2, 4, IF_R8G8B8, block.data());
    image.Attach(2, 2, 0, IF_R8G8B8, nullptr);
    EXPECT_EQ(log.Lines(), (Lines{"ImageData::Attach size refused: -3 x 2, pitch 0",
                                  "ImageData::Attach size refused: 2 x 2, pitch 4",
                                  "ImageData::Attach no block for 2 x 2"}));
    EXPECT_EQ(image.GetData(), nullptr);
    EXPECT_EQ(image.GetDataSize(), 0);
}

TEST(ImageData, RowAndPixelAddresses)
{
    ImageData rgb;
    ASSERT_TRUE(rgb.CreateData(4, 3, IF_R8G8B8, 16));
    const std::uint8_t* block = rgb.GetData();
    ImageData p4;
    ASSERT_TRUE(p4.CreateData(9, 2, IF_P4));
    ImageData p1;
    ASSERT_TRUE(p1.CreateData(9, 2, IF_P1));
    ImageData x555;
    ASSERT_TRUE(x555.CreateData(3, 1, IF_X1R5G5B5));

    struct Address
    {
        const ImageData& image;
        int x, y;
        std::ptrdiff_t offset;
    };
    // An offset is y * pitch plus the byte holding x: (3, 2) in rgb is 2 * 16 + 3 * 3 = 41, and
    // (3, 1) in p4 is 5 + 3 / 2 = 6. Coordinates outside the image give offset 0.
    const Address addresses[] = {
        {rgb, 1, 1, 19}, {rgb, 3, 2, 41}, {rgb, 4, 0, 0},  {rgb, 0, 3, 0},
        {rgb, -1, 1, 0}, {rgb, 1, -1, 0}, {p4, 3, 1, 6},   {p4, 8, 0, 4},
        {p1, 8, 1, 3},   {p1, 7, 0, 0},   {x555, 2, 0, 4},
    };
    for (const Address& a : addresses)
    {
        SCOPED_TRACE(testing::Message() << a.x << "," << a.y);
        EXPECT_EQ(a.image.GetPixelAddress(a.x, a.y) - a.image.GetData(), a.offset);
    }
    EXPECT_EQ(rgb.GetRow(2), block + 32);
    // With data present, a row outside the image yields the start of the block; an image without
    // data yields null instead.
    EXPECT_EQ(rgb.GetRow(3), block);
    EXPECT_EQ(rgb.GetRow(-1), block);
}
} // namespace
