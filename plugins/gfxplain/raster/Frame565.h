#pragma once
// The plain renderer's frame, 16-bit R5G6B5, and the ways out of it: to a
// window surface, scaled, and to 24-bit pixels for screenshots.

#include "plugins/gfxplain/raster/PixelLoops.h"
#include "plugins/gfxshared/FrameLayout.h"

#include <SDL.h>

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

// Work space of ShowOnSurface, kept by the caller so that showing allocates
// nothing once it has grown.
struct ShowScratch
{
    std::vector<int> columns;       // the frame column of each shown column
    std::vector<std::uint32_t> row; // one frame row in the surface's format
};

// Shows the frame on a window surface: scaled into `shown` by nearest pixel,
// black around it.
void ShowOnSurface(const Frame565& frame, SDL_Surface* surface, const FrameRect& shown,
                   ShowScratch& scratch, const PixelLoops& loops = ChosenPixelLoops());

// The frame as 24-bit pixels (bytes blue, green, red) into an image of its size.
void CopyTo888(const Frame565& frame, ImageData& image);
