#pragma once
// Software drawing on a 16-bit R5G6B5 frame: filling rectangles, and
// stretching A8R8G8B8 images onto it, tinted, with straight alpha, sampling
// the nearest pixel (the same rule a GPU uses: the pixel whose centre a
// frame pixel's centre maps to). Also the ways out of the frame: to a window's
// pixels, scaled, and to 24-bit pixels for screenshots.

#include "plugins/gfxshared/FrameLayout.h"
#include "plugins/gfxshared/PixelRect.h"

#include <cstdint>
#include <vector>

class ImageData;

struct Frame565
{
    std::uint16_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0; // pixels from one row to the next
};

// An R5G6B5 pixel as 0x00RRGGBB; the bits are repeated into the low ones, so
// white stays 255 and black 0.
inline std::uint32_t Expand565(std::uint16_t pixel)
{
    const std::uint32_t r = (pixel >> 11) & 0x1F;
    const std::uint32_t g = (pixel >> 5) & 0x3F;
    const std::uint32_t b = pixel & 0x1F;
    return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

// area lies inside the frame.
void FillArea(Frame565& frame, const PixelRect& area, std::uint32_t argb);

// Work space of BlitImage, kept by the caller so that drawing allocates
// nothing once it has grown.
struct BlitScratch
{
    std::vector<int> columns;          // the source column of each frame column
    std::vector<std::uint32_t> tinted; // one source row, tinted (0xAARRGGBB)
    std::vector<std::uint16_t> packed; // the same row as R5G6B5
};

// The pixels `source` of an A8R8G8B8 image onto `target` (frame pixels,
// fractions allowed), within clip (inside the frame). Each channel of the
// image, alpha included, is multiplied by tint's.
void BlitImage(Frame565& frame, const PixelRect& clip, const ImageData& image,
               const PixelRect& source, const PixelRectF& target, std::uint32_t tint,
               BlitScratch& scratch);

// Pixels a frame is shown on (a window's surface, a DIB): `height` rows of
// `width` pixels of one of the formats windows commonly have, `pitch` bytes apart.
struct ShowTarget
{
    enum class Format
    {
        Xrgb8888, // bytes blue, green, red, unused
        Rgb565,
    };
    void* pixels = nullptr;
    int pitch = 0;
    int width = 0;
    int height = 0;
    Format format = Format::Xrgb8888;
};

// Work space of ShowOnPixels, kept by the caller.
struct ShowScratch
{
    std::vector<int> columns;       // the frame column of each shown column
    std::vector<std::uint32_t> row; // one frame row in the surface's format
};

// Shows the frame on the target: scaled into `shown` (inside the target) by
// nearest pixel, the bars around it black.
void ShowOnPixels(const Frame565& frame, const ShowTarget& target, const FrameArea& shown,
                  ShowScratch& scratch);

// The frame as 24-bit pixels (bytes blue, green, red) into an image of its size.
void CopyTo888(const Frame565& frame, ImageData& image);
