// Our files against independent codecs: what our BMP and TGA writers produce
// must decode to the same pixels in stb_image, and files written by
// ImageMagick must decode in ours to the pixels ImageMagick itself reads back.

#include "tests/imaging/formats/FormatTestSupport.h"

#include <array>
#include <cstdio>
#include <cstdlib>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#include <stb/stb_image.h>

namespace
{
using Rgba = std::array<int, 4>;

std::uint8_t Expand5(unsigned v)
{
    return static_cast<std::uint8_t>((v & 31) * 255 / 31);
}

// The colour of pixel (x, y) as red, green, blue, alpha (255 where the format has none).
Rgba ColourAt(const ImageData& image, int x, int y)
{
    const std::uint8_t* row = image.GetRow(y);
    auto fromPalette = [&](unsigned index) -> Rgba
    {
        const Palette* palette = image.GetPalette();
        if (!palette)
            return {int(index), int(index), int(index), 255};
        return {palette->GetRed(index), palette->GetGreen(index), palette->GetBlue(index), 255};
    };
    switch (image.GetFormat())
    {
    case IF_P1:
        return fromPalette((row[x / 8] >> (7 - x % 8)) & 1);
    case IF_P4:
        return fromPalette((row[x / 2] >> (x % 2 ? 0 : 4)) & 15);
    case IF_P8:
        return fromPalette(row[x]);
    case IF_X1R5G5B5:
    {
        const unsigned v = row[2 * x] | row[2 * x + 1] << 8;
        return {Expand5(v >> 10), Expand5(v >> 5), Expand5(v), 255};
    }
    case IF_R8G8B8:
        return {row[3 * x + 2], row[3 * x + 1], row[3 * x], 255};
    case IF_X8R8G8B8:
        return {row[4 * x + 2], row[4 * x + 1], row[4 * x], 255};
    case IF_A8R8G8B8:
        return {row[4 * x + 2], row[4 * x + 1], row[4 * x], row[4 * x + 3]};
    default:
        ADD_FAILURE() << "no colours for format " << image.GetFormat();
        return {0, 0, 0, 0};
    }
}

// Compares our image with 8-bit RGBA bytes from another decoder, channel by
// channel within `tolerance`; alpha only when `withAlpha`.
void ExpectSamePixels(const ImageData& ours, const std::uint8_t* theirs, int width, int height,
                      int tolerance, bool withAlpha)
{
    ASSERT_EQ(ours.GetWidth(), width);
    ASSERT_EQ(ours.GetHeight(), height);
    int mismatches = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const Rgba mine = ColourAt(ours, x, y);
            const std::uint8_t* other = theirs + 4 * (static_cast<std::size_t>(y) * width + x);
            for (int ch = 0; ch < (withAlpha ? 4 : 3); ++ch)
                if (std::abs(mine[ch] - other[ch]) > tolerance && ++mismatches <= 5)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << ch << ": ours "
                                  << mine[ch] << ", theirs " << int(other[ch]);
        }
}

// A picture with every channel varying, so that swapped channels, rows or
// columns show.
std::unique_ptr<ImageData> Picture(int width, int height, ImageFormat format)
{
    auto image = PatternImage(width, height, format, 3);
    if (format == IF_A8R8G8B8 || format == IF_X8R8G8B8)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image->GetRow(y)[4 * x + 3] = static_cast<std::uint8_t>(40 + 9 * x + 31 * y);
    return image;
}

TEST(StbReadsOurFiles, BmpAndTgaWriters)
{
    struct Case
    {
        const char* handler;
        ImageFormat format;
        bool mask;
        int tolerance;
        bool alpha;
    };
    const Case cases[] = {
        {"BMP Image", IF_P1, false, 0, false},
        {"BMP Image", IF_P4, false, 0, false},
        {"BMP Image", IF_P8, false, 0, false},
        // stb widens 5-bit channels by bit replication, we by scaling: off by one at most.
        {"BMP Image", IF_X1R5G5B5, false, 1, false},
        {"BMP Image", IF_R8G8B8, false, 0, false},
        {"BMP Image", IF_X8R8G8B8, false, 0, false},
        {"TGA Image", IF_P8, false, 0, false},
        {"TGA Image", IF_X1R5G5B5, false, 0, false},
        {"TGA Image", IF_R8G8B8, false, 0, false},
        {"TGA Image", IF_A8R8G8B8, false, 0, true},
        {"TGA Image", IF_R8G8B8, true, 0, true},
    };
    TempFolder folder;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.handler) + " format " + std::to_string(c.format) +
                     (c.mask ? " with mask" : ""));
        auto image = Picture(13, 7, c.format);
        ImageData mask;
        if (c.mask)
        {
            mask.CreateData(13, 7, IF_A8, 0);
            for (int i = 0; i < 13 * 7; ++i)
                mask.GetData()[i] = static_cast<std::uint8_t>(i * 5);
        }
        const std::string path = folder.File("stb.img");
        ASSERT_TRUE(Handler(c.handler).Save(path.c_str(), image.get(), c.mask ? &mask : nullptr));
        int width = 0;
        int height = 0;
        int channels = 0;
        stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
        ASSERT_TRUE(pixels) << stbi_failure_reason();
        // What we expect: our own image, with the mask as alpha where one was given.
        if (c.mask)
        {
            ImageData expected(*image);
            ASSERT_TRUE(expected.ConvertSelfTo(IF_A8R8G8B8, 0, false, 0, 0, 0, 0, 0));
            for (int y = 0; y < 7; ++y)
                for (int x = 0; x < 13; ++x)
                    expected.GetRow(y)[4 * x + 3] = mask.GetRow(y)[x];
            ExpectSamePixels(expected, pixels, width, height, c.tolerance, c.alpha);
        }
        else
        {
            ExpectSamePixels(*image, pixels, width, height, c.tolerance, c.alpha);
        }
        stbi_image_free(pixels);
    }
}

// ---- ImageMagick ----

constexpr const char* Magick = "/usr/bin/convert";

bool RunMagick(const std::string& arguments)
{
    const std::string command = std::string(Magick) + " " + arguments + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// There, and a program this one can run: a Windows build under wine sees
// the Linux program's file but cannot start it.
bool HaveMagick()
{
    static const bool runs = std::filesystem::exists(Magick) && RunMagick("-version");
    return runs;
}

// ImageMagick's own reading of a file, as 8-bit RGBA bytes. It keeps a TGA's
// stored row order as an orientation tag; -auto-orient applies it.
Bytes MagickDecode(const std::string& path, const std::string& rawPath)
{
    if (!RunMagick("'" + path + "' -auto-orient -depth 8 'rgba:" + rawPath + "'"))
        return {};
    return ReadFileBytes(rawPath);
}

// A 23 x 9 source picture (odd sizes, so every row is padded) with an alpha
// ramp, in 24 colours: more than a 4-bit palette holds, few enough for an
// exact 8-bit one.
void WriteSource(const std::string& path)
{
    const int width = 23;
    const int height = 9;
    std::string header =
        "P7\nWIDTH 23\nHEIGHT 9\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    Bytes file(header.begin(), header.end());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Long runs (for run-length output) broken up by single pixels.
            const unsigned pick = (x < 8) ? y * 3 % 24 : (x * 7 + y * 5) % 24;
            file.push_back(static_cast<std::uint8_t>(pick * 37 % 256));
            file.push_back(static_cast<std::uint8_t>(pick * 91 % 256));
            file.push_back(static_cast<std::uint8_t>((pick * 53 + 17) % 256));
            file.push_back(static_cast<std::uint8_t>(255 - 10 * x));
        }
    WriteFileBytes(path, file);
}

TEST(OurReaderReadsMagickFiles, BmpAndTga)
{
    if (!HaveMagick())
        GTEST_SKIP() << "ImageMagick (/usr/bin/convert) is not installed or cannot run here";
    TempFolder folder;
    const std::string source = folder.File("source.pam");
    WriteSource(source);

    struct Case
    {
        const char* name;
        const char* options; // between the source and the output
        const char* output;  // with its coder prefix
        const char* handler;
        ImageFormat format;
        int tolerance;
        bool alpha;
    };
    const Case cases[] = {
        {"24-bit, 40-byte header", "-alpha off", "bmp3:a.bmp", "BMP Image", IF_R8G8B8, 0, false},
        {"24-bit, 124-byte header", "-alpha off", "bmp:b.bmp", "BMP Image", IF_R8G8B8, 0, false},
        {"32-bit bit fields, 124-byte header", "", "bmp:c.bmp", "BMP Image", IF_X8R8G8B8, 0, false},
        {"16-bit 5-6-5", "-alpha off -define bmp:subtype=RGB565", "bmp:d.bmp", "BMP Image",
         IF_X1R5G5B5, 8, false},
        {"8-bit palette", "-alpha off -type Palette", "bmp3:e.bmp", "BMP Image", IF_P8, 0, false},
        {"8-bit run length", "-alpha off -type Palette -compress RLE", "bmp3:f.bmp", "BMP Image",
         IF_P8, 0, false},
        {"8-bit run length, few colours", "-alpha off -colors 4 -compress RLE", "bmp3:g.bmp",
         "BMP Image", IF_P8, 0, false},
        {"4-bit palette", "-alpha off -colors 5", "bmp3:h.bmp", "BMP Image", IF_P4, 0, false},
        {"1-bit", "-alpha off -monochrome", "bmp3:i.bmp", "BMP Image", IF_P1, 0, false},
        {"TGA 24-bit bottom-up", "-alpha off", "tga:j.tga", "TGA Image", IF_R8G8B8, 0, false},
        {"TGA 24-bit top-down", "-alpha off -orient TopLeft", "tga:j2.tga", "TGA Image", IF_R8G8B8,
         0, false},
        {"TGA 24-bit run length top-down", "-alpha off -orient TopLeft -compress RLE", "tga:k2.tga",
         "TGA Image", IF_R8G8B8, 0, false},
        {"TGA 24-bit run length", "-alpha off -compress RLE", "tga:k.tga", "TGA Image", IF_R8G8B8,
         0, false},
        {"TGA 32-bit", "", "tga:l.tga", "TGA Image", IF_A8R8G8B8, 0, true},
        {"TGA 32-bit run length", "-compress RLE", "tga:m.tga", "TGA Image", IF_A8R8G8B8, 0, true},
        {"TGA colour-mapped", "-alpha off -type Palette", "tga:n.tga", "TGA Image", IF_P8, 0,
         false},
        {"TGA colour-mapped run length", "-alpha off -type Palette -compress RLE", "tga:o.tga",
         "TGA Image", IF_P8, 0, false},
        {"TGA grey run length", "-alpha off -colorspace Gray -compress RLE", "tga:p.tga",
         "TGA Image", IF_P8, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string output = c.output;
        const std::string file = folder.File(output.substr(output.find(':') + 1));
        const std::string coder = output.substr(0, output.find(':') + 1);
        ASSERT_TRUE(RunMagick("'" + source + "' " + c.options + " '" + coder + file + "'"));
        const Bytes theirs = MagickDecode(file, folder.File("raw.rgba"));
        ASSERT_EQ(theirs.size(), 23u * 9 * 4);
        auto ours = LoadWith(c.handler, file);
        ASSERT_TRUE(ours);
        EXPECT_EQ(ours->GetFormat(), c.format);
        ExpectSamePixels(*ours, theirs.data(), 23, 9, c.tolerance, c.alpha);
    }
}

// ImageMagick does not write top-down or 4-bit run-length bitmaps, so these
// are made here and its reading of them is the reference.
TEST(OurReaderReadsMagickFiles, TopDownAndFourBitRunLengthAsMagickReadsThem)
{
    if (!HaveMagick())
        GTEST_SKIP() << "ImageMagick (/usr/bin/convert) is not installed or cannot run here";
    TempFolder folder;
    auto header =
        [](int width, int height, unsigned bits, unsigned compression, std::size_t dataBytes)
    {
        const unsigned table = bits <= 8 ? 4u << bits : 0;
        ByteWriter w;
        w.Raw({'B', 'M'}).U32(static_cast<std::uint32_t>(54 + table + dataBytes)).U32(0);
        w.U32(54 + table).U32(40).U32(static_cast<std::uint32_t>(width));
        w.U32(static_cast<std::uint32_t>(height)).U16(1).U16(bits).U32(compression);
        w.U32(static_cast<std::uint32_t>(dataBytes)).U32(2835).U32(2835).U32(0).U32(0);
        for (unsigned i = 0; i < (bits <= 8 ? 1u << bits : 0); ++i)
            w.Raw({i * 40 & 0xFF, i * 90 & 0xFF, 255 - i * 15, 0});
        return w;
    };
    struct Case
    {
        const char* name;
        Bytes file;
    };
    // 5 x 3, top-down, 24-bit: rows of 15 bytes + 1 padding.
    ByteWriter topDown = header(5, -3, 24, 0, 48);
    for (int i = 0; i < 48; ++i)
        topDown.U8(i % 16 == 15 ? 0 : static_cast<unsigned>(i * 17));
    // 7 x 3, 4-bit run length, bottom-up: runs, an absolute run and an end of line each row.
    ByteWriter rle4 = header(7, 3, 4, 2, 22);
    rle4.Raw({3, 0x12, 0, 4, 0x34, 0x56, 0, 0}) // 1 2 1 3 4 5 6
        .Raw({7, 0xAB, 0, 0})                   // A B A B A B A
        .Raw({0, 3, 0xCD, 0xE0, 4, 0xF1, 0, 0}) // C D E F 1 F 1
        .Raw({0, 1});
    ByteWriter rle8 = header(4, -2, 8, 1, 14); // top-down run length, as some tools write
    rle8.Raw({2, 7, 2, 9, 0, 0, 0, 4, 1, 2, 3, 4, 0, 1});
    const Case cases[] = {
        {"top-down 24-bit", topDown.Get()},
        {"4-bit run length", rle4.Get()},
        {"top-down 8-bit run length", rle8.Get()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = folder.File("made.bmp");
        WriteFileBytes(path, c.file);
        const Bytes theirs = MagickDecode(path, folder.File("raw.rgba"));
        ASSERT_FALSE(theirs.empty());
        auto ours = LoadWith("BMP Image", path);
        ASSERT_TRUE(ours);
        ExpectSamePixels(*ours, theirs.data(), ours->GetWidth(), ours->GetHeight(), 0, false);
        EXPECT_EQ(theirs.size(),
                  static_cast<std::size_t>(ours->GetWidth()) * ours->GetHeight() * 4);
    }
}
} // namespace
