/*
 * Turns a finished 16-bit frame into window pixels or a 24-bit image. For a window, ShowOnPixels
 * first works out which frame column each shown column takes, then ScaleRows goes down the shown
 * rows, converting and spreading one frame row at a time, and FillBars blackens what lies around
 * them. The target's format is settled once, by the pair of lambdas given to ScaleRows, so its row
 * loop is the same for both formats. The column table and the converted row live in the caller's
 * scratch.
 */
#include "plugins/gfxplain/raster/Frame565.h"

#include "plugins/gfxplain/raster/Pixel565.h"

#include "imaging/ImageData.h"

#include <cstring>

namespace
{
// Each frame row once in the target's format, then spread over the shown
// width; rows that show the same frame row again are copies.
template <class Pixel, class ConvertRow, class SpreadRow>
void ScaleRows(const Frame565& frame, const ShowTarget& target, const FrameArea& shown,
               ShowScratch& scratch, ConvertRow convertRow, SpreadRow spreadRow)
{
    auto* base = static_cast<std::uint8_t*>(target.pixels);
    std::vector<std::uint32_t>& converted = scratch.row;
    // Sized in 32-bit units for both formats; a 16-bit row fills only the first half.
    converted.resize(static_cast<std::size_t>(frame.width));
    auto* convertedRow = reinterpret_cast<Pixel*>(converted.data());
    // Matches no frame row, so the first shown row is always converted and lastRow is set before
    // it is read.
    int lastSource = -1;
    Pixel* lastRow = nullptr;
    for (int y = 0; y < shown.height; ++y)
    {
        auto* row = reinterpret_cast<Pixel*>(base + static_cast<std::ptrdiff_t>(shown.y + y) *
                                                        target.pitch) +
                    shown.x;
        // Never decreases as y grows, so repeats are neighbours and comparing with the last row
        // finds them all. With 480 frame rows on 1080, y 0 to 2 give row 0 and y 3 gives row 1.
        const int source =
            static_cast<int>(static_cast<long long>(y) * frame.height / shown.height);
        if (source == lastSource)
        {
            std::memcpy(row, lastRow, sizeof(Pixel) * shown.width);
            continue;
        }
        convertRow(frame.pixels + static_cast<std::ptrdiff_t>(source) * frame.stride, frame.width,
                   convertedRow);
        // At equal widths the column table would map each x to itself.
        if (shown.width == frame.width)
            std::memcpy(row, convertedRow, sizeof(Pixel) * shown.width);
        else
            spreadRow(convertedRow, row);
        lastSource = source;
        lastRow = row;
    }
}

// Black is all bits clear in both formats.
void FillBars(const ShowTarget& target, const FrameArea& shown)
{
    const int bytesPerPixel = target.format == ShowTarget::Format::Xrgb8888 ? 4 : 2;
    auto* base = static_cast<std::uint8_t*>(target.pixels);
    for (const FrameArea& bar : BarsAround(shown, target.width, target.height))
        if (bar.width > 0 && bar.height > 0)
            for (int y = bar.y; y < bar.y + bar.height; ++y)
                std::memset(base + static_cast<std::ptrdiff_t>(y) * target.pitch +
                                static_cast<std::ptrdiff_t>(bar.x) * bytesPerPixel,
                            0, static_cast<std::size_t>(bar.width) * bytesPerPixel);
}
} // namespace

void ShowOnPixels(const Frame565& frame, const ShowTarget& target, const FrameArea& shown,
                  ShowScratch& scratch, const PixelLoops& loops)
{
    // Also keeps zero out of the divisions by the shown width and height; the target is then left
    // untouched, bars included.
    if (shown.width <= 0 || shown.height <= 0)
        return;
    scratch.columns.resize(static_cast<std::size_t>(shown.width));
    // Rounds down, so the last column stays inside the frame: 320 columns shown on 800 give 799 *
    // 320 / 800 = 319.
    for (int x = 0; x < shown.width; ++x)
        scratch.columns[x] =
            static_cast<int>(static_cast<long long>(x) * frame.width / shown.width);
    // Stays valid through ScaleRows, which resizes only the scratch's row.
    const int* columns = scratch.columns.data();
    if (target.format == ShowTarget::Format::Xrgb8888)
        ScaleRows<std::uint32_t>(
            frame, target, shown, scratch,
            [&](const std::uint16_t* from, int width, std::uint32_t* to)
            { loops.expand(from, width, to); },
            [&](const std::uint32_t* from, std::uint32_t* to)
            { loops.pick(from, columns, shown.width, to); });
    else
        ScaleRows<std::uint16_t>(
            frame, target, shown, scratch,
            [](const std::uint16_t* from, int width, std::uint16_t* to)
            { std::memcpy(to, from, sizeof(std::uint16_t) * width); },
            [&](const std::uint16_t* from, std::uint16_t* to)
            {
                // The pick loop takes 32-bit pixels only, so 16-bit ones are spread here.
                for (int x = 0; x < shown.width; ++x)
                    to[x] = from[columns[x]];
            });
    FillBars(target, shown);
}

void CopyTo888(const Frame565& frame, ImageData& image)
{
    for (int y = 0; y < frame.height; ++y)
    {
        const std::uint16_t* from = frame.pixels + static_cast<std::ptrdiff_t>(y) * frame.stride;
        std::uint8_t* to = image.GetRow(y);
        for (int x = 0; x < frame.width; ++x)
        {
            // Blue is in the lowest byte and goes first: pure red 0xF800 expands to 0x00FF0000 and
            // is written as 0, 0, 255.
            const std::uint32_t rgb = Expand565(from[x]);
            to[3 * x] = static_cast<std::uint8_t>(rgb);
            to[3 * x + 1] = static_cast<std::uint8_t>(rgb >> 8);
            to[3 * x + 2] = static_cast<std::uint8_t>(rgb >> 16);
        }
    }
}
