#pragma once
// The plain renderer's frame, 16-bit R5G6B5, and the ways out of it: to a
// window's pixels, scaled, and to 24-bit pixels for screenshots.

#include "plugins/gfxplain/raster/PixelLoops.h"
#include "plugins/gfxshared/FrameLayout.h"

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

// Work space of ShowOnPixels, kept by the caller so that showing allocates
// nothing once it has grown.
struct ShowScratch
{
    std::vector<int> columns;       // the frame column of each shown column
    std::vector<std::uint32_t> row; // one frame row in the target's format
};

// Shows the frame on the target: scaled into `shown` (inside the target) by
// nearest pixel, the bars around it black.
void ShowOnPixels(const Frame565& frame, const ShowTarget& target, const FrameArea& shown,
                  ShowScratch& scratch, const PixelLoops& loops = ChosenPixelLoops());

// The frame as 24-bit pixels (bytes blue, green, red) into an image of its size.
void CopyTo888(const Frame565& frame, ImageData& image);
