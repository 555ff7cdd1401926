/*
 * Checks image conversion at two levels: ConvertInto, which writes into a target the caller has
 * made, and ConvertSelfTo, which gives an image a new format, pitch and block. A table fixes the
 * exact bytes single pixels must give. Single-pixel conversions then serve as the reference for
 * whole images, so a wrong colour rule shows in the table and wrong handling of blocks, row ends
 * or pitches shows in the comparison. Targets are often prefilled with a marker byte, which
 * reveals what a conversion leaves alone. The failure tests compare captured log lines, so the
 * wording of those messages is part of what is checked.
 */
#include "imaging/ImageData.h"
#include "tests/support/Bytes.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <random>
#include <vector>

namespace
{

// Keys are packed as 0xRRGGBB while pixels lie in memory as blue, green, red. Magenta reads the
// same both ways, so it cannot reveal swapped channels; the colour (0x12, 0x34, 0x56) can.
constexpr unsigned Magenta = 0xFF00FF;
// The value is also the low byte of 0x11AA, the second test colour in 5-6-5, so in those rows the
// high byte 0x11 is what tells a written pixel from an untouched one.
constexpr std::uint8_t Unwritten = 0xAA; // what every target holds before a conversion

// The palette every palette source uses: 1 is magenta, 2 is (0x12, 0x34, 0x56).
// (0x12, 0x34, 0x56) packs to 0x08CA (5-5-5), 0x11AA (5-6-5), 0x135 (4-4-4).
void SetTestColours(ImageData& image)
{
    // Formats without a palette pass through here unchanged, so callers need not look at the
    // format first.
    if (image.GetPalette() == nullptr)
        return;
    image.GetPalette()->SetColor(1, 0xFF, 0x00, 0xFF);
    // A palette of two entries, as a 1-bit image needs, has no index 2 to set.
    if (image.GetPalette()->GetCount() > 2)
        image.GetPalette()->SetColor(2, 0x12, 0x34, 0x56);
}

// One row of the table below. Source and expected bytes stand in memory order, low byte first, so
// the 16-bit pixel 0x88CA is written {0xCA, 0x88}.
struct Case
{
    const char* what;
    ImageFormat from;
    Bytes source; // one pixel (one byte for the packed formats)
    ImageFormat to;
    bool useKey;
    // Not ignored by every pair when useKey is false: opaque magenta from 1555 to X555 gives {0,
    // 0} with the flag clear, and 888 magenta to 1555 loses its opaque bit. Rows that want no key
    // effect there must pass a key that differs from the pixel.
    unsigned key;
    // Must be as long as the target's line, because the comparison is between whole vectors. Bytes
    // the conversion skips are listed as Unwritten.
    Bytes expected; // the target pixel's bytes
};

// One pixel through ConvertInto into a target prefilled with Unwritten.
Bytes ConvertPixel(ImageFormat from, const Bytes& source, ImageFormat to, bool useKey, unsigned key,
                   bool withPalette = true)
{
    // The checks in this helper are EXPECT, not ASSERT, since the ASSERT macros return without a
    // value and so work only in void functions. After a failed check it goes on and still returns
    // bytes for the caller to compare.
    ImageData src;
    EXPECT_TRUE(src.CreateData(1, 1, from));
    // Copies as many bytes as the row supplies, so a source longer than the one-pixel block would
    // write past its end.
    std::memcpy(src.GetData(), source.data(), source.size());
    SetTestColours(src);
    // Comes after the test colours are set, so that it takes away the palette CreateData made and
    // the source really has none.
    if (!withPalette)
        src.SetPalette(nullptr);
    ImageData target;
    EXPECT_TRUE(target.CreateData(1, 1, to));
    // Must come before the conversion: some keyed pixels are written in part or not at all, and
    // only a known filling makes that visible.
    std::memset(target.GetData(), Unwritten, target.GetDataSize());
    EXPECT_TRUE(src.ConvertInto(&target, useKey, key));
    // The line size counts pixel bytes without padding, so the result is exactly one pixel: two
    // bytes for 5-6-5, four for X888.
    return Bytes(target.GetData(), target.GetData() + target.GetLineSize());
}

// Cut to five bits a channel, (0x12, 0x34, 0x56) is 2, 6, 10, which packs to 0x08CA; with the
// opaque bit 15 it is 0x88CA, hence {0xCA, 0x88}. What a key match does depends on the pair: 888
// to A888 keeps the colour and clears byte 4, X555 to A888 writes 0 into the first byte and leaves
// the rest, 565 to 1555 writes nothing. For 888 to 1555 the key is compared after packing, so the
// near magenta (0xF9, 0x07, 0xF8) also turns transparent, giving 0x7C1F.
const Case cases[] = {
    // from IF_P8, colours from the palette
    {"P8 colour to 1555 keyed: opaque", IF_P8, {2}, IF_A1R5G5B5, true, Magenta, {0xCA, 0x88}},
    {"P8 key to 1555 keyed: transparent", IF_P8, {1}, IF_A1R5G5B5, true, Magenta, {0x1F, 0x7C}},
    {"P8 to 1555 without key: opaque", IF_P8, {1}, IF_A1R5G5B5, false, Magenta, {0x1F, 0xFC}},
    {"P8 to X555", IF_P8, {2}, IF_X1R5G5B5, false, 0, {0xCA, 0x08}},
    {"P8 to X555 ignores key", IF_P8, {1}, IF_X1R5G5B5, true, Magenta, {0x1F, 0x7C}},
    {"P8 to 565", IF_P8, {2}, IF_R5G6B5, true, Magenta, {0xAA, 0x11}},
    {"P8 to 888", IF_P8, {2}, IF_R8G8B8, false, 0, {0x56, 0x34, 0x12}},
    {"P8 to X888 leaves byte 4", IF_P8, {2}, IF_X8R8G8B8, false, 0, {0x56, 0x34, 0x12, Unwritten}},
    {"P8 to A888", IF_P8, {2}, IF_A8R8G8B8, true, Magenta, {0x56, 0x34, 0x12, 0xFF}},

    // from IF_A1R5G5B5
    {"1555 key to 1555 keyed", IF_A1R5G5B5, {0x1F, 0x7C}, IF_A1R5G5B5, true, Magenta, {0, 0}},
    {"1555 opaque key to 1555 keyed",
     IF_A1R5G5B5,
     {0x1F, 0xFC},
     IF_A1R5G5B5,
     true,
     Magenta,
     {0, 0}},
    {"1555 colour to 1555 keyed",
     IF_A1R5G5B5,
     {0xCA, 0x08},
     IF_A1R5G5B5,
     true,
     Magenta,
     {0xCA, 0x88}},
    {"1555 key to X555, flag clear",
     IF_A1R5G5B5,
     {0x1F, 0xFC},
     IF_X1R5G5B5,
     false,
     Magenta,
     {0, 0}},
    {"1555 to X555 keeps bit 15",
     IF_A1R5G5B5,
     {0xCA, 0x88},
     IF_X1R5G5B5,
     false,
     Magenta,
     {0xCA, 0x88}},
    {"1555 opaque to 565", IF_A1R5G5B5, {0xCA, 0x88}, IF_R5G6B5, false, 0, {0x8A, 0x11}},
    {"1555 transparent to 565", IF_A1R5G5B5, {0xCA, 0x08}, IF_R5G6B5, false, 0, {0, 0}},
    {"1555 key to 565, flag clear", IF_A1R5G5B5, {0x1F, 0xFC}, IF_R5G6B5, false, Magenta, {0, 0}},

    // from IF_X1R5G5B5
    {"X555 to 1555", IF_X1R5G5B5, {0xCA, 0x08}, IF_A1R5G5B5, false, 0, {0xCA, 0x88}},
    {"X555 key to 1555 keyed: as it was",
     IF_X1R5G5B5,
     {0x1F, 0xFC},
     IF_A1R5G5B5,
     true,
     Magenta,
     {0x1F, 0xFC}},
    {"X555 colour to 1555 keyed",
     IF_X1R5G5B5,
     {0xCA, 0x08},
     IF_A1R5G5B5,
     true,
     Magenta,
     {0xCA, 0x88}},
    {"X555 key to X555 keyed", IF_X1R5G5B5, {0x1F, 0x7C}, IF_X1R5G5B5, true, Magenta, {0, 0}},
    {"X555 colour to X555 keyed",
     IF_X1R5G5B5,
     {0xCA, 0x08},
     IF_X1R5G5B5,
     true,
     Magenta,
     {0xCA, 0x08}},
    {"X555 green 31 to 565", IF_X1R5G5B5, {0xE0, 0x03}, IF_R5G6B5, false, 0, {0xE0, 0x07}},
    {"X555 green 16 to 565: 33", IF_X1R5G5B5, {0x00, 0x02}, IF_R5G6B5, false, 0, {0x20, 0x04}},
    {"X555 green 6 to 565: 12", IF_X1R5G5B5, {0xC0, 0x00}, IF_R5G6B5, false, 0, {0x80, 0x01}},
    {"X555 magenta to 565 ignores key",
     IF_X1R5G5B5,
     {0x1F, 0x7C},
     IF_R5G6B5,
     true,
     Magenta,
     {0x1F, 0xF8}},
    {"X555 white to 888", IF_X1R5G5B5, {0xFF, 0x7F}, IF_R8G8B8, false, 0, {0xFF, 0xFF, 0xFF}},
    {"X555 blue 1 to 888: 8", IF_X1R5G5B5, {0x01, 0x00}, IF_R8G8B8, false, 0, {8, 0, 0}},
    {"X555 16s to 888: 131", IF_X1R5G5B5, {0x10, 0x42}, IF_R8G8B8, true, 0x104210, {131, 131, 131}},
    {"X555 to X888 leaves byte 4",
     IF_X1R5G5B5,
     {0x01, 0x00},
     IF_X8R8G8B8,
     false,
     0,
     {8, 0, 0, Unwritten}},
    {"X555 key to X888 keyed: first byte 0",
     IF_X1R5G5B5,
     {0x1F, 0x7C},
     IF_X8R8G8B8,
     true,
     Magenta,
     {0, Unwritten, Unwritten, Unwritten}},
    {"X555 colour to X888 keyed: opaque",
     IF_X1R5G5B5,
     {0x01, 0x00},
     IF_X8R8G8B8,
     true,
     Magenta,
     {8, 0, 0, 0xFF}},
    {"X555 key with bit 15 to X888 keyed",
     IF_X1R5G5B5,
     {0x1F, 0xFC},
     IF_X8R8G8B8,
     true,
     Magenta,
     {0xFF, 0, 0xFF, 0xFF}},
    {"X555 to A888", IF_X1R5G5B5, {0xFF, 0x7F}, IF_A8R8G8B8, false, 0, {0xFF, 0xFF, 0xFF, 0xFF}},
    {"X555 key to A888 keyed",
     IF_X1R5G5B5,
     {0x1F, 0x7C},
     IF_A8R8G8B8,
     true,
     Magenta,
     {0, Unwritten, Unwritten, Unwritten}},
    {"X555 to 4444", IF_X1R5G5B5, {0xCA, 0x08}, IF_A4R4G4B4, true, 0x102030, {0x35, 0xF1}},
    {"X555 white to 4444", IF_X1R5G5B5, {0xFF, 0x7F}, IF_A4R4G4B4, false, 0, {0xFF, 0xFF}},

    // from IF_R5G6B5
    {"565 to 1555: opaque", IF_R5G6B5, {0xAA, 0x11}, IF_A1R5G5B5, false, 0, {0xCA, 0x88}},
    {"565 key to 1555 keyed: unwritten",
     IF_R5G6B5,
     {0x1F, 0xF8},
     IF_A1R5G5B5,
     true,
     Magenta,
     {Unwritten, Unwritten}},
    {"565 colour to 1555 keyed", IF_R5G6B5, {0xAA, 0x11}, IF_A1R5G5B5, true, Magenta, {0xCA, 0x88}},
    {"565 white to X555", IF_R5G6B5, {0xFF, 0xFF}, IF_X1R5G5B5, true, 0xFFFFFF, {0xFF, 0x7F}},

    // from IF_R8G8B8
    {"888 colour to 1555",
     IF_R8G8B8,
     {0x56, 0x34, 0x12},
     IF_A1R5G5B5,
     false,
     Magenta,
     {0xCA, 0x88}},
    {"888 key to 1555, flag clear",
     IF_R8G8B8,
     {0xFF, 0x00, 0xFF},
     IF_A1R5G5B5,
     false,
     Magenta,
     {0x1F, 0x7C}},
    {"888 near key to 1555: packs equal",
     IF_R8G8B8,
     {0xF8, 0x07, 0xF9},
     IF_A1R5G5B5,
     true,
     Magenta,
     {0x1F, 0x7C}},
    {"888 to X555", IF_R8G8B8, {0x56, 0x34, 0x12}, IF_X1R5G5B5, false, 0, {0xCA, 0x08}},
    {"888 to 565", IF_R8G8B8, {0x56, 0x34, 0x12}, IF_R5G6B5, false, 0, {0xAA, 0x11}},
    {"888 to X888",
     IF_R8G8B8,
     {0xFF, 0x00, 0xFF},
     IF_X8R8G8B8,
     true,
     Magenta,
     {0xFF, 0x00, 0xFF, 0xFF}},
    {"888 to A888 leaves byte 4",
     IF_R8G8B8,
     {0x56, 0x34, 0x12},
     IF_A8R8G8B8,
     false,
     0,
     {0x56, 0x34, 0x12, Unwritten}},
    {"888 key to A888 keyed",
     IF_R8G8B8,
     {0xFF, 0x00, 0xFF},
     IF_A8R8G8B8,
     true,
     Magenta,
     {0xFF, 0x00, 0xFF, 0x00}},
    {"888 colour to A888 keyed",
     IF_R8G8B8,
     {0x56, 0x34, 0x12},
     IF_A8R8G8B8,
     true,
     Magenta,
     {0x56, 0x34, 0x12, 0xFF}},

    // from IF_X8R8G8B8 and IF_A8R8G8B8
    {"X888 to 1555 without key",
     IF_X8R8G8B8,
     {0x56, 0x34, 0x12, 0},
     IF_A1R5G5B5,
     false,
     0,
     {0xCA, 0x08}},
    {"X888 colour to 1555 keyed",
     IF_X8R8G8B8,
     {0x56, 0x34, 0x12, 0},
     IF_A1R5G5B5,
     true,
     Magenta,
     {0xCA, 0x88}},
    {"A888 key to 1555 keyed",
     IF_A8R8G8B8,
     {0xFF, 0x00, 0xFF, 0x77},
     IF_A1R5G5B5,
     true,
     Magenta,
     {0x1F, 0x7C}},
    {"X888 to X555",
     IF_X8R8G8B8,
     {0x56, 0x34, 0x12, 0x99},
     IF_X1R5G5B5,
     true,
     0x123456,
     {0xCA, 0x08}},
    {"A888 to 565", IF_A8R8G8B8, {0x56, 0x34, 0x12, 0x99}, IF_R5G6B5, false, 0, {0xAA, 0x11}},
    {"X888 to 888", IF_X8R8G8B8, {0x56, 0x34, 0x12, 0x99}, IF_R8G8B8, false, 0, {0x56, 0x34, 0x12}},
    {"A888 to 888",
     IF_A8R8G8B8,
     {0x56, 0x34, 0x12, 0x99},
     IF_R8G8B8,
     true,
     0x123456,
     {0x56, 0x34, 0x12}},
    {"X888 to A888: opaque",
     IF_X8R8G8B8,
     {0x56, 0x34, 0x12, 0},
     IF_A8R8G8B8,
     false,
     0,
     {0x56, 0x34, 0x12, 0xFF}},
    {"X888 key to A888 keyed",
     IF_X8R8G8B8,
     {0xFF, 0x00, 0xFF, 0x33},
     IF_A8R8G8B8,
     true,
     Magenta,
     {0xFF, 0x00, 0xFF, 0x00}},
    {"X888 colour to A888 keyed: opaque",
     IF_X8R8G8B8,
     {0x56, 0x34, 0x12, 0},
     IF_A8R8G8B8,
     true,
     Magenta,
     {0x56, 0x34, 0x12, 0xFF}},
    {"A888 key to A888 keyed",
     IF_A8R8G8B8,
     {0xFF, 0x00, 0xFF, 0x80},
     IF_A8R8G8B8,
     true,
     Magenta,
     {0xFF, 0x00, 0xFF, 0x00}},
    {"A888 colour to A888 keyed: as it was",
     IF_A8R8G8B8,
     {0x56, 0x34, 0x12, 0x80},
     IF_A8R8G8B8,
     true,
     Magenta,
     {0x56, 0x34, 0x12, 0x80}},
    {"X888 to A8", IF_X8R8G8B8, {0xFF, 0x00, 0xFF, 0}, IF_A8, false, Magenta, {0xFF}},
    {"X888 key to A8 keyed", IF_X8R8G8B8, {0xFF, 0x00, 0xFF, 0x44}, IF_A8, true, Magenta, {0}},
    {"X888 colour to A8 keyed", IF_X8R8G8B8, {0x56, 0x34, 0x12, 0}, IF_A8, true, Magenta, {0xFF}},
    {"A888 to A8", IF_A8R8G8B8, {0xFF, 0x00, 0xFF, 0x80}, IF_A8, false, Magenta, {0x80}},
    {"A888 key to A8 keyed", IF_A8R8G8B8, {0xFF, 0x00, 0xFF, 0x80}, IF_A8, true, Magenta, {0}},
    {"A888 colour to A8 keyed",
     IF_A8R8G8B8,
     {0x56, 0x34, 0x12, 0x80},
     IF_A8,
     true,
     Magenta,
     {0x80}},
    {"X888 to 4444", IF_X8R8G8B8, {0x56, 0x34, 0x12, 0}, IF_A4R4G4B4, false, 0, {0x35, 0xF1}},
    {"X888 key to 4444 keyed",
     IF_X8R8G8B8,
     {0xFF, 0x00, 0xFF, 0},
     IF_A4R4G4B4,
     true,
     Magenta,
     {0x0F, 0x0F}},
    {"A888 to 4444", IF_A8R8G8B8, {0x56, 0x34, 0x12, 0x80}, IF_A4R4G4B4, false, 0, {0x35, 0x81}},
    {"A888 key to 4444 ignores key",
     IF_A8R8G8B8,
     {0xFF, 0x00, 0xFF, 0x80},
     IF_A4R4G4B4,
     true,
     Magenta,
     {0x0F, 0x8F}},

    // from IF_A8
    {"A8 0 to A888", IF_A8, {0}, IF_A8R8G8B8, false, 0, {0xFF, 0xFF, 0xFF, 0x00}},
    {"A8 128 to A888", IF_A8, {128}, IF_A8R8G8B8, true, Magenta, {0xFF, 0xFF, 0xFF, 0x80}},
    {"A8 to A8 keyed: copy", IF_A8, {0x42}, IF_A8, true, 0x000042, {0x42}},
    {"A8 set to X555: white", IF_A8, {5}, IF_X1R5G5B5, false, 0, {0xFF, 0x7F}},
    {"A8 clear to X555", IF_A8, {0}, IF_X1R5G5B5, false, 0, {0, 0}},
    {"A8 set to 565: magenta", IF_A8, {1}, IF_R5G6B5, false, 0, {0x1F, 0xF8}},
    {"A8 clear to 565", IF_A8, {0}, IF_R5G6B5, true, 0, {0, 0}},

    // from IF_P4 and IF_P1: the first pixel is the high nibble, bit 7
    {"P4 to P8", IF_P4, {0x21}, IF_P8, false, 0, {2}},
    {"P4 to X555", IF_P4, {0x21}, IF_X1R5G5B5, false, 0, {0xCA, 0x08}},
    {"P4 to 565", IF_P4, {0x21}, IF_R5G6B5, true, Magenta, {0xAA, 0x11}},
    {"P4 to 888", IF_P4, {0x21}, IF_R8G8B8, false, 0, {0x56, 0x34, 0x12}},
    {"P4 to X888", IF_P4, {0x12}, IF_X8R8G8B8, true, Magenta, {0xFF, 0x00, 0xFF, 0xFF}},
    {"P1 to P8", IF_P1, {0x80}, IF_P8, false, 0, {1}},
    {"P1 to X555", IF_P1, {0x80}, IF_X1R5G5B5, false, 0, {0x1F, 0x7C}},
    {"P1 to 565", IF_P1, {0x7F}, IF_R5G6B5, false, 0, {0, 0}},
    {"P1 to 888", IF_P1, {0x80}, IF_R8G8B8, false, 0, {0xFF, 0x00, 0xFF}},
    {"P1 to X888", IF_P1, {0x80}, IF_X8R8G8B8, false, 0, {0xFF, 0x00, 0xFF, 0xFF}},

    // same format without key: a plain copy, also for formats without loops
    {"4444 copy", IF_A4R4G4B4, {0x34, 0x12}, IF_A4R4G4B4, false, 0, {0x34, 0x12}},
    {"1555 copy keeps alpha", IF_A1R5G5B5, {0x1F, 0x7C}, IF_A1R5G5B5, false, Magenta, {0x1F, 0x7C}},
};

// Each row gets a fresh source and target, so the order of the rows does not matter and one
// failing row does not stop the others.
TEST(ConvertInto, PixelRulesOfEveryPair)
{
    for (const Case& c : cases)
    {
        // Adds the row's label to any failure in this scope, including those raised inside
        // ConvertPixel, which would otherwise not say which row was running.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ConvertPixel(c.from, c.source, c.to, c.useKey, c.key), c.expected);
    }
}

// Without a palette the index itself becomes all three channels, and it is not stretched to the
// full range: index 15 of a 4-bit image gives 15, not 255, and a set bit of a 1-bit image gives 1.
TEST(ConvertInto, PaletteSourceWithoutPaletteReadsGreyRamp)
{
    EXPECT_EQ(ConvertPixel(IF_P8, {200}, IF_R8G8B8, false, 0, false), (Bytes{200, 200, 200}));
    EXPECT_EQ(ConvertPixel(IF_P4, {0xF0}, IF_X8R8G8B8, false, 0, false), (Bytes{15, 15, 15, 255}));
    EXPECT_EQ(ConvertPixel(IF_P1, {0x80}, IF_R8G8B8, false, 0, false), (Bytes{1, 1, 1}));
}

// A P8 pixel can hold any index up to 255 while its palette may be shorter. Index 200 against two
// entries has to give black instead of reading past the palette's end.
TEST(ConvertInto, ShortPaletteReadsBlackBeyondItsEnd)
{
    ImageData src;
    ASSERT_TRUE(src.CreateData(2, 1, IF_P8));
    Palette small;
    small.Resize(2);
    small.SetColor(1, 10, 20, 30);
    src.SetPalette(&small);
    src.GetData()[0] = 1;
    src.GetData()[1] = 200;
    ImageData target;
    ASSERT_TRUE(target.CreateData(2, 1, IF_R8G8B8));
    ASSERT_TRUE(src.ConvertInto(&target, false, 0));
    // Entry 1 is red 10, green 20, blue 30, so its bytes appear reversed as 30, 20, 10.
    EXPECT_EQ(Bytes(target.GetData(), target.GetData() + 6), (Bytes{30, 20, 10, 0, 0, 0}));
}

// 5 to 8 bits is (c * 255) / 31 and 5 to 6 bits (g * 63 + 15) / 31 for every value.
TEST(ConvertInto, ChannelExpansionMatchesTheDivisions)
{
    for (unsigned c = 0; c < 32; ++c)
    {
        SCOPED_TRACE(c);
        // Puts the same value c into all three channels of a 5-5-5 pixel. The low byte takes blue
        // and the lower three bits of green; the cast drops green's upper two. For c = 16 the
        // bytes are 0x10 and 0x42, the pixel 0x4210.
        std::uint8_t lo = static_cast<std::uint8_t>(c | (c << 5));
        // Green's upper two bits come first, then red, which starts at bit 10 of the pixel and so
        // at bit 2 of this byte.
        std::uint8_t hi = static_cast<std::uint8_t>((c >> 3) | (c << 2));
        // Integer division rounds down: 16 * 255 / 31 is 131, while 31 reaches exactly 255.
        std::uint8_t e = static_cast<std::uint8_t>(c * 255 / 31);
        EXPECT_EQ(ConvertPixel(IF_X1R5G5B5, {lo, hi}, IF_R8G8B8, false, 0), (Bytes{e, e, e}));
        // Adding 15, half the divisor, rounds to the nearest value: 16 gives 1023 / 31 = 33. This
        // differs from a plain doubling, which would give 32.
        unsigned g6 = (c * 63 + 15) / 31;
        std::uint16_t p565 = static_cast<std::uint16_t>(c << 11 | g6 << 5 | c);
        // The two casts split the expected pixel low byte first. For c = 16 it is 0x8430, so the
        // bytes are 0x30 and 0x84.
        EXPECT_EQ(ConvertPixel(IF_X1R5G5B5, {lo, hi}, IF_R5G6B5, false, 0),
                  (Bytes{std::uint8_t(p565), std::uint8_t(p565 >> 8)}));
    }
}

TEST(ConvertInto, PackedSourcesReadFromTheTopLeftCorner)
{
    // Width 3: high nibble of byte 0, low nibble of byte 0, high nibble of byte 1.
    ImageData p4;
    // Three 4-bit pixels take two bytes, so the two rows fill four bytes and the low nibble of
    // each row's second byte is unused.
    ASSERT_TRUE(p4.CreateData(3, 2, IF_P4));
    const std::uint8_t rows[] = {0xAB, 0xC0, 0x12, 0x30};
    std::memcpy(p4.GetData(), rows, sizeof rows);
    ImageData p8;
    ASSERT_TRUE(p8.CreateData(3, 2, IF_P8));
    // For this packed source the rectangle's size counts but its corner does not. Asked for two
    // pixels from (1, 1), it delivers 0xA and 0xB from (0, 0), where an honoured corner would give
    // 2 and 3.
    ASSERT_TRUE(p4.ConvertInto(&p8, false, 0, 1, 1, 2, 1));
    // The four zeros are pixels outside the 2 x 1 rectangle. Nothing here fills the target first,
    // so they rest on a new block starting out as zeros.
    EXPECT_EQ(Bytes(p8.GetData(), p8.GetData() + 6), (Bytes{0xA, 0xB, 0, 0, 0, 0}));
    ASSERT_TRUE(p4.ConvertInto(&p8, false, 0));
    EXPECT_EQ(Bytes(p8.GetData(), p8.GetData() + 6), (Bytes{0xA, 0xB, 0xC, 1, 2, 3}));

    ImageData p1;
    ASSERT_TRUE(p1.CreateData(10, 1, IF_P1));
    // Ten pixels cross a byte boundary. 0xA5 is 10100101 and 0x40 starts with 01, and bits are
    // taken from the highest down, which gives the ten values expected below.
    p1.GetData()[0] = 0xA5;
    p1.GetData()[1] = 0x40;
    ImageData ones;
    ASSERT_TRUE(ones.CreateData(10, 1, IF_P8));
    ASSERT_TRUE(p1.ConvertInto(&ones, false, 0));
    EXPECT_EQ(Bytes(ones.GetData(), ones.GetData() + 10), (Bytes{1, 0, 1, 0, 0, 1, 0, 1, 0, 1}));
}

TEST(ConvertInto, PackedToP8CopiesTheWorkPaletteIntoTheTarget)
{
    ImageData p4;
    ASSERT_TRUE(p4.CreateData(2, 1, IF_P4));
    p4.GetPalette()->SetColor(15, 1, 2, 3);
    ImageData p8;
    ASSERT_TRUE(p8.CreateData(2, 1, IF_P8));
    // Index 16 is the first one a 4-bit source cannot supply, so this marker shows where the
    // copying of entries stops.
    p8.GetPalette()->SetColor(16, 7, 8, 9);
    ASSERT_TRUE(p4.ConvertInto(&p8, false, 0));
    // This reference is read again after the second conversion into p8, so the test needs
    // ConvertInto to change the target's palette in place and not to replace the object.
    const Palette& palette = *p8.GetPalette();
    EXPECT_EQ(palette.GetBlue(15), 3);
    EXPECT_EQ(palette.GetRed(16), 7); // beyond the 16 entries: left as it was

    ImageData p1;
    ASSERT_TRUE(p1.CreateData(2, 1, IF_P1));
    // Even with no palette of its own the source hands over a grey ramp, but just for the two
    // indices of a 1-bit image. Entry 15 therefore still holds the blue 3 from the first
    // conversion.
    p1.SetPalette(nullptr);
    ASSERT_TRUE(p1.ConvertInto(&p8, false, 0));
    EXPECT_EQ(palette.GetRed(1), 1); // grey ramp (1, 1, 1)
    EXPECT_EQ(palette.GetBlue(15), 3);
}

// A rectangle of a padded source lands at the target's top-left corner, at the target's pitch.
TEST(ConvertInto, RectangleAndPitches)
{
    ImageData src;
    // Four pixels use 12 bytes, so a pitch of 16 leaves 4 bytes of padding that the conversion has
    // to step over.
    ASSERT_TRUE(src.CreateData(4, 3, IF_R8G8B8, 16));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
        {
            std::uint8_t* p = src.GetPixelAddress(x, y);
            // Blue encodes the position, so each pixel is unique: (1, 1) holds 17 and (2, 2) holds
            // 34. The largest value is 35, which keeps it apart from Unwritten.
            p[0] = static_cast<std::uint8_t>(16 * y + x);
            p[1] = 0;
            p[2] = 0xFF;
        }
    ImageData target;
    // Three pixels of four bytes need 12, so this pitch of 20 differs from both the line size and
    // the source's pitch; mixing the two up would shift the second row.
    ASSERT_TRUE(target.CreateData(3, 3, IF_X8R8G8B8, 20));
    std::memset(target.GetData(), Unwritten, target.GetDataSize());
    // The rectangle ends exactly at the source's right and bottom edges, the furthest it may reach
    // without being refused.
    ASSERT_TRUE(src.ConvertInto(&target, false, 0, 1, 1, 2, 2));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
        {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            const std::uint8_t* p = target.GetPixelAddress(x, y);
            // The rectangle's corner moves to (0, 0), so target (x, y) comes from source (x + 1, y
            // + 1). Pixels outside the 2 x 2 area must keep the filling; their first byte is
            // enough to tell, as no source blue equals it.
            if (x < 2 && y < 2)
                EXPECT_EQ(Bytes(p, p + 4),
                          (Bytes{std::uint8_t(16 * (y + 1) + x + 1), 0, 0xFF, 0xFF}));
            else
                EXPECT_EQ(p[0], Unwritten);
        }

    // Same format: a plain copy of the rectangle's rows.
    ImageData copy;
    ASSERT_TRUE(copy.CreateData(2, 2, IF_R8G8B8));
    ASSERT_TRUE(src.ConvertInto(&copy, false, 0, 2, 1, 2, 2));
    EXPECT_EQ(copy.GetData()[0], 16 + 2);
    // Offset 6 is the start of the second row, since this target has no padding. Its pixel comes
    // from source (2, 2).
    EXPECT_EQ(copy.GetData()[6], 32 + 2);
}

// Random pixels with the magenta key planted at the given columns of row 1,
// so that keyed rules meet it in a wide block and in a row's rest.
void FillWithKeys(ImageData& src, std::mt19937& random, std::initializer_list<int> keyColumns)
{
    // Runs over the whole block, padding included, so a loop that strays into the padding picks up
    // random values. The keys have to be planted afterwards or this would overwrite them.
    for (int i = 0; i < src.GetDataSize(); ++i)
        src.GetData()[i] = static_cast<std::uint8_t>(random());
    SetTestColours(src);
    const ImageFormat from = src.GetFormat();
    for (int x : keyColumns)
    {
        // Lets callers name columns without checking the width. An image of one row gets no keys,
        // because they go into row 1.
        if (x >= src.GetWidth() || src.GetHeight() < 2)
            continue;
        // Three bytes are set even for four-byte pixels, so the fourth stays random and the key
        // must match whatever it holds. P8, A8 and 4444 sources get no planted key; in P8, index 1
        // is magenta through the palette.
        if (BytesPerPixelOf(from) >= 3)
            std::memcpy(src.GetPixelAddress(x, 1), "\xFF\x00\xFF", 3);
        else if (from == IF_X1R5G5B5 || from == IF_A1R5G5B5)
            std::memcpy(src.GetPixelAddress(x, 1), "\x1F\x7C", 2);
        else if (from == IF_R5G6B5)
            std::memcpy(src.GetPixelAddress(x, 1), "\x1F\xF8", 2);
    }
}

// The whole of src converted at once into a target with padding behind each
// row gives what each pixel gives converted alone (a row of one pixel, which
// no vector loop takes), and the padding stays untouched. False when the pair
// has no loop.
bool ExpectMatchesPixelByPixel(const ImageData& src, ImageFormat to, bool useKey)
{
    const int width = src.GetWidth(), height = src.GetHeight();
    ImageData whole;
    // The three extra bytes give the padding check something to look at and make the rows start at
    // odd distances.
    EXPECT_TRUE(whole.CreateData(width, height, to, LineSizeOf(to, width) + 3));
    std::memset(whole.GetData(), Unwritten, whole.GetDataSize());
    // No failure is recorded here: the caller decides whether a pair without a loop is acceptable.
    if (!src.ConvertInto(&whole, useKey, Magenta))
        return false;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            ImageData one;
            EXPECT_TRUE(one.CreateData(1, 1, to));
            // Uses the same filling as the whole target, so bytes that a rule leaves unwritten
            // compare equal on both sides.
            std::memset(one.GetData(), Unwritten, one.GetDataSize());
            EXPECT_TRUE(src.ConvertInto(&one, useKey, Magenta, x, y, 1, 1));
            const std::uint8_t* p = whole.GetPixelAddress(x, y);
            if (std::memcmp(p, one.GetData(), one.GetLineSize()) != 0)
            {
                ADD_FAILURE() << "pixel " << x << "," << y << ": "
                              << testing::PrintToString(Bytes(p, p + one.GetLineSize()))
                              << " converted whole, alone "
                              << testing::PrintToString(
                                     Bytes(one.GetData(), one.GetData() + one.GetLineSize()));
                // One differing pixel ends the comparison, which avoids a flood of messages. The
                // result is still true because it says that a loop exists, not that the pixels
                // matched; the mismatch is already recorded as a test failure.
                return true;
            }
        }
        // Looks at the first padding byte of the row, the one that a write one byte too long would
        // hit.
        EXPECT_EQ(whole.GetRow(y)[whole.GetLineSize()], Unwritten) << "padding of row " << y;
    }
    return true;
}

// Every loop over whole images of odd widths and padded pitches gives what the
// same loop gives pixel by pixel, so row ends and pitches are handled right.
// 77 pixels reach the loops that take 16 and 32 pixels at a time and their tails.
TEST(ConvertInto, WholeImagesMatchPixelByPixel)
{
    // P4 and P1 could not join this list: they read from the top-left corner whatever the
    // rectangle says, so converting their pixels one at a time would return the first pixel each
    // time.
    const ImageFormat formats[] = {IF_P8,       IF_A1R5G5B5, IF_X1R5G5B5, IF_R5G6B5,  IF_R8G8B8,
                                   IF_X8R8G8B8, IF_A8R8G8B8, IF_A8,       IF_A4R4G4B4};
    // A fixed seed makes each run use the same pixels, so a failure can be repeated.
    std::mt19937 random(7);
    const int width = 77, height = 3;
    LogCapture log; // the pairs without a loop report themselves; that is checked elsewhere
    for (ImageFormat from : formats)
    {
        ImageData src;
        ASSERT_TRUE(src.CreateData(width, height, from, LineSizeOf(from, width) + 5));
        // 77 is 2 * 32 + 13 and also 4 * 16 + 13, so column 3 falls into the first block and
        // column 70 into the rest that starts at column 64.
        FillWithKeys(src, random, {3, 70});
        for (ImageFormat to : formats)
            for (bool useKey : {false, true})
            {
                SCOPED_TRACE(testing::Message() << from << " to " << to << " key " << useKey);
                // The result is dropped on purpose of coverage: pairs without a loop are passed
                // over, and mismatches have already been recorded.
                ExpectMatchesPixelByPixel(src, to, useKey);
            }
    }
}

// The vector loops take blocks of 4 to 32 pixels and must stop in time for
// the rest of each row: every width from 1 to 70, from a source without
// padding (a read past the last row's end leaves the block, which the
// sanitizer build reports) into a target with some (a write past a row's end
// changes it).
TEST(ConvertInto, EveryWidthMatchesPixelByPixel)
{
    struct Pair
    {
        ImageFormat from;
        ImageFormat to;
        bool useKey;
    };
    // The pairs with loops of their own at some level (ImageConvertWide.h).
    const Pair pairs[] = {
        {IF_P8, IF_A1R5G5B5, true},      {IF_P8, IF_R5G6B5, false},
        {IF_P8, IF_R8G8B8, false},       {IF_P8, IF_X8R8G8B8, false},
        {IF_P8, IF_A8R8G8B8, false},     {IF_X1R5G5B5, IF_R8G8B8, false},
        {IF_R8G8B8, IF_X8R8G8B8, false}, {IF_R8G8B8, IF_A8R8G8B8, false},
        {IF_R8G8B8, IF_A8R8G8B8, true},  {IF_X8R8G8B8, IF_R8G8B8, false},
        {IF_A8R8G8B8, IF_R8G8B8, false},
    };
    std::mt19937 random(11);
    for (const Pair& pair : pairs)
        for (int width = 1; width <= 70; ++width)
        {
            SCOPED_TRACE(testing::Message() << pair.from << " to " << pair.to << " key "
                                            << pair.useKey << " width " << width);
            // Two rows are the least that FillWithKeys needs to plant a key.
            ImageData src;
            ASSERT_TRUE(src.CreateData(width, 2, pair.from));
            // Keys go to both ends and the middle of the row. For width 1 all three are column 0,
            // which is harmless.
            FillWithKeys(src, random, {0, width - 1, width / 2});
            // Here a missing loop is an error, unlike in the test above, because each listed pair
            // must have one.
            ASSERT_TRUE(ExpectMatchesPixelByPixel(src, pair.to, pair.useKey));
            // A mismatch still returns true, so the line above does not stop the test. This does,
            // at the first width that fails.
            if (HasFailure())
                return;
        }
}

TEST(ConvertInto, Failures)
{
    ImageData src;
    ASSERT_TRUE(src.CreateData(2, 2, IF_R8G8B8));
    ImageData target;
    ASSERT_TRUE(target.CreateData(2, 2, IF_A8R8G8B8));

    LogCapture log;
    EXPECT_FALSE(src.ConvertInto(nullptr, false, 0));
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"ImageData::ConvertInto no targetdata"}));

    struct Missing
    {
        ImageFormat from, to;
        bool useKey;
        const char* line;
    };
    // The numbers in the messages are the values of the ImageFormat enumerators, so renumbering
    // the enumeration breaks these lines. X888 to X888 belongs here because a set key rules out
    // the plain copy that equal formats otherwise get.
    const Missing missing[] = {
        {IF_A4R4G4B4, IF_A8R8G8B8, false,
         "ImageData::ConvertInto missing conversion code from 9 to 7"},
        {IF_R5G6B5, IF_A8R8G8B8, false,
         "ImageData::ConvertInto missing conversion code from 4 to 7"},
        {IF_X8R8G8B8, IF_X8R8G8B8, true,
         "ImageData::ConvertInto missing conversion code from 6 to 6"},
        {IF_P2, IF_P8, false, "ImageData::ConvertInto missing conversion code from 13 to 1"},
        {IF_R8G8B8, IF_P8, false, "ImageData::ConvertInto missing conversion code from 5 to 1"},
        {IF_NONE, IF_R8G8B8, false, "ImageData::ConvertInto missing conversion code from 0 to 5"},
    };
    for (const Missing& m : missing)
    {
        log.Clear();
        ImageData from;
        ASSERT_TRUE(from.CreateData(1, 1, m.from));
        ImageData to;
        ASSERT_TRUE(to.CreateData(1, 1, m.to));
        std::memset(to.GetData(), Unwritten, to.GetDataSize());
        EXPECT_FALSE(from.ConvertInto(&to, m.useKey, 0));
        EXPECT_EQ(log.Lines(), (std::vector<std::string>{m.line}));
        // A refused pair must be found out before anything is written to the target.
        EXPECT_EQ(to.GetData()[0], Unwritten);
    }

    // Rectangles that leave the source or do not fit the target touch nothing.
    struct Rect
    {
        int x, y, width, height;
    };
    // Against the 2 x 2 source these are, in order: a right edge at 3, a start below the last row,
    // a negative start, too great a width, and a negative height.
    const Rect outside[] = {{1, 0, 2, 1}, {0, 2, 1, 1}, {-1, 0, 1, 1}, {0, 0, 3, 1}, {0, 0, 1, -1}};
    ImageData small;
    ASSERT_TRUE(small.CreateData(1, 1, IF_A8R8G8B8));
    for (const Rect& r : outside)
    {
        log.Clear();
        EXPECT_FALSE(src.ConvertInto(&target, false, 0, r.x, r.y, r.width, r.height));
        ASSERT_EQ(log.Lines().size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix and leaves the numbers in the message open.
        EXPECT_EQ(log.Lines()[0].rfind("ImageData::ConvertInto rectangle ", 0), 0u);
    }
    log.Clear();
    // With no rectangle given the whole source is meant, as the 0,0 2x2 in the message shows. It
    // fits the source, so here the target alone is too small.
    EXPECT_FALSE(src.ConvertInto(&small, false, 0));
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "ImageData::ConvertInto rectangle 0,0 2x2 outside source 2x2 or "
                               "target 1x1"}));
}

TEST(ConvertSelfTo, SameFormatChangesNothing)
{
    for (bool useKey : {false, true})
    {
        ImageData image;
        ASSERT_TRUE(image.CreateData(2, 1, IF_X1R5G5B5));
        image.GetData()[0] = 0x1F;
        image.GetData()[1] = 0x7C;
        const std::uint8_t* block = image.GetData();
        LogCapture log;
        // The pixel is magenta and the key is on in the second round, yet neither the pixel, the
        // block nor the stored key changes. The rectangle of zeros does not make the call fail
        // either.
        EXPECT_TRUE(image.ConvertSelfTo(IF_X1R5G5B5, 0, useKey, Magenta, 0, 0, 0, 0));
        EXPECT_EQ(image.GetData(), block);
        EXPECT_EQ(image.GetData()[0], 0x1F);
        EXPECT_EQ(image.GetColorKey(), 0u);
        EXPECT_TRUE(log.Lines().empty());
    }
}

TEST(ConvertSelfTo, MagentaKeyBecomesAlpha)
{
    ImageData image;
    ASSERT_TRUE(image.CreateData(3, 1, IF_R8G8B8));
    // The third pixel has red 0xFE, one short of the key. It has to stay opaque, since this pair
    // compares full 8-bit channels, unlike 888 to 1555.
    const std::uint8_t pixels[] = {0xFF, 0x00, 0xFF, 0x10, 0x20, 0x30, 0xFF, 0x00, 0xFE};
    std::memcpy(image.GetData(), pixels, sizeof pixels);
    ASSERT_TRUE(image.ConvertSelfTo(IF_A8R8G8B8, 0, true, Magenta));
    EXPECT_EQ(image.GetFormat(), IF_A8R8G8B8);
    EXPECT_EQ(image.GetPitch(), 12);
    EXPECT_EQ(image.GetLineSize(), 12);
    EXPECT_EQ(image.GetWidth(), 3);
    EXPECT_EQ(image.GetColorKey(), Magenta);
    EXPECT_TRUE(image.OwnsData());
    EXPECT_EQ(Bytes(image.GetData(), image.GetData() + 12),
              (Bytes{0xFF, 0x00, 0xFF, 0x00, 0x10, 0x20, 0x30, 0xFF, 0xFF, 0x00, 0xFE, 0xFF}));

    // Re-keying an image with alpha.
    ASSERT_TRUE(image.ConvertSelfTo(IF_A8R8G8B8, 0, true, 0x302010));
    // Byte 7 is the alpha of the second pixel, whose bytes 0x10, 0x20, 0x30 are the key 0x302010.
    // Equal formats with a key are thus still processed here, unlike X555 in the test before.
    EXPECT_EQ(image.GetData()[7], 0);
    EXPECT_EQ(image.GetData()[3], 0); // the old key pixel keeps its alpha
    EXPECT_EQ(image.GetColorKey(), 0x302010u);
}

TEST(ConvertSelfTo, PitchPaletteAndAttachedBlocks)
{
    // Two 4-bit pixels take one byte, so each row is one pixel byte and one byte of padding: 2, 1
    // in the first row and 1, 2 in the second.
    std::uint8_t block[2 * 2] = {0x21, 0x00, 0x12, 0x00};
    ImageData image;
    image.Attach(2, 2, 2, IF_P4, block);
    ASSERT_TRUE(image.ConvertSelfTo(IF_P8, 8));
    EXPECT_EQ(image.GetPitch(), 8);
    EXPECT_EQ(image.GetLineSize(), 2);
    EXPECT_TRUE(image.OwnsData());
    EXPECT_EQ(image.GetData()[0], 2);
    // With a pitch of 8 the second row starts at byte 8, so byte 9 is its second pixel, the low
    // nibble of 0x12.
    EXPECT_EQ(image.GetData()[9], 2);
    ASSERT_NE(image.GetPalette(), nullptr);
    EXPECT_EQ(image.GetPalette()->GetCount(), 256u);
    EXPECT_EQ(image.GetPalette()->GetRed(2), 2); // grey ramp of the palette-less source
    EXPECT_EQ(block[0], 0x21);                   // the adopted block is not touched

    ASSERT_TRUE(image.ConvertSelfTo(IF_R8G8B8));
    // The palette goes when the new format has no use for one, and with no pitch given the rows
    // become two pixels of three bytes.
    EXPECT_EQ(image.GetPalette(), nullptr);
    EXPECT_EQ(image.GetPitch(), 6);
}

// A rectangle smaller than the image becomes the whole image, so the sizes
// keep describing the block.
TEST(ConvertSelfTo, RectangleBecomesTheImage)
{
    ImageData image;
    ASSERT_TRUE(image.CreateData(4, 4, IF_X8R8G8B8));
    // Marks the pixel that the rectangle at (1, 2) moves to (1, 1), its last corner.
    image.GetPixelAddress(2, 3)[0] = 0x77;
    ASSERT_TRUE(image.ConvertSelfTo(IF_R8G8B8, 0, false, 0, 1, 2, 2, 2));
    EXPECT_EQ(image.GetWidth(), 2);
    EXPECT_EQ(image.GetHeight(), 2);
    EXPECT_EQ(image.GetLineSize(), 6);
    // Four pixels of three bytes make 12, while the two remaining pixels fill 6. Code that walks
    // the rows afterwards must step by the pitch, not by the line size.
    EXPECT_EQ(image.GetPitch(), 12); // the default pitch follows the old width
    EXPECT_EQ(image.GetPixelAddress(1, 1)[0], 0x77);
}

TEST(ConvertSelfTo, FailuresLeaveTheImageAsItWas)
{
    ImageData image;
    ASSERT_TRUE(image.CreateData(2, 2, IF_A4R4G4B4));
    image.GetData()[0] = 0x5A;
    const std::uint8_t* block = image.GetData();

    LogCapture log;
    EXPECT_FALSE(image.ConvertSelfTo(IF_A8R8G8B8, 0, true, Magenta));
    // The inner call reports first and ConvertSelfTo adds its own line with the key flag and the
    // key in hexadecimal, so the order is part of the check.
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "ImageData::ConvertInto missing conversion code from 9 to 7",
                               "ImageData::ConvertSelfTo Unsupported Conversion 9 to 7 "
                               "(1,ff00ff).\n"}));
    EXPECT_EQ(image.GetFormat(), IF_A4R4G4B4);
    EXPECT_EQ(image.GetData(), block);
    EXPECT_EQ(image.GetData()[0], 0x5A);
    // The key is stored on success only; a failed call must not leave a key that the pixels do not
    // follow.
    EXPECT_EQ(image.GetColorKey(), 0u);

    // A pitch too large for any image is refused before anything is allocated.
    log.Clear();
    ImageData rgb;
    ASSERT_TRUE(rgb.CreateData(2, 2, IF_R8G8B8));
    // 888 to X888 has a loop, so the size is the sole cause of failure. The pitch is 268435456 and
    // two rows make 536870912 bytes, which still fits a 32-bit int, so the refusal does not depend
    // on an overflow.
    EXPECT_FALSE(rgb.ConvertSelfTo(IF_X8R8G8B8, 0x10000000));
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "ImageData::CreateData size refused: 2 x 2, pitch 268435456",
                               "ImageData::ConvertSelfTo new failed to alloc 536870912 bytes"}));
    EXPECT_EQ(rgb.GetFormat(), IF_R8G8B8);
    EXPECT_NE(rgb.GetData(), nullptr);
}
} // namespace
