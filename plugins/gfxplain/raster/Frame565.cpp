#include "plugins/gfxplain/raster/Frame565.h"

#include "plugins/gfxplain/raster/Pixel565.h"

#include "imaging/ImageData.h"

#include <cstring>

namespace
{
bool IsXrgb8888(const SDL_PixelFormat& format)
{
    return format.BytesPerPixel == 4 && format.Rmask == 0x00FF0000 && format.Gmask == 0x0000FF00 &&
           format.Bmask == 0x000000FF;
}

bool IsRgb565(const SDL_PixelFormat& format)
{
    return format.BytesPerPixel == 2 && format.Rmask == 0xF800 && format.Gmask == 0x07E0 &&
           format.Bmask == 0x001F;
}

// Each frame row once in the surface's format, then spread over the shown
// width; rows that show the same frame row again are copies.
template <class Pixel, class ConvertRow, class SpreadRow>
void ScaleRows(const Frame565& frame, SDL_Surface* surface, const FrameRect& shown,
               ShowScratch& scratch, ConvertRow convertRow, SpreadRow spreadRow)
{
    auto* base = static_cast<std::uint8_t*>(surface->pixels);
    std::vector<std::uint32_t>& converted = scratch.row;
    converted.resize(static_cast<std::size_t>(frame.width));
    auto* convertedRow = reinterpret_cast<Pixel*>(converted.data());
    int lastSource = -1;
    Pixel* lastRow = nullptr;
    for (int y = 0; y < shown.height; ++y)
    {
        auto* row = reinterpret_cast<Pixel*>(base + static_cast<std::ptrdiff_t>(shown.y + y) *
                                                        surface->pitch) +
                    shown.x;
        const int source =
            static_cast<int>(static_cast<long long>(y) * frame.height / shown.height);
        if (source == lastSource)
        {
            std::memcpy(row, lastRow, sizeof(Pixel) * shown.width);
            continue;
        }
        convertRow(frame.pixels + static_cast<std::ptrdiff_t>(source) * frame.stride, frame.width,
                   convertedRow);
        if (shown.width == frame.width)
            std::memcpy(row, convertedRow, sizeof(Pixel) * shown.width);
        else
            spreadRow(convertedRow, row);
        lastSource = source;
        lastRow = row;
    }
}

void FillBars(SDL_Surface* surface, const FrameRect& shown)
{
    const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
    const SDL_Rect bars[] = {
        {0, 0, surface->w, shown.y},
        {0, shown.y + shown.height, surface->w, surface->h - shown.y - shown.height},
        {0, shown.y, shown.x, shown.height},
        {shown.x + shown.width, shown.y, surface->w - shown.x - shown.width, shown.height},
    };
    for (const SDL_Rect& bar : bars)
        if (bar.w > 0 && bar.h > 0)
            SDL_FillRect(surface, &bar, black);
}
} // namespace

void ShowOnSurface(const Frame565& frame, SDL_Surface* surface, const FrameRect& shown,
                   ShowScratch& scratch, const PixelLoops& loops)
{
    if (shown.width <= 0 || shown.height <= 0)
        return;
    scratch.columns.resize(static_cast<std::size_t>(shown.width));
    for (int x = 0; x < shown.width; ++x)
        scratch.columns[x] =
            static_cast<int>(static_cast<long long>(x) * frame.width / shown.width);
    const int* columns = scratch.columns.data();
    const bool locked = SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0;
    if (IsXrgb8888(*surface->format))
        ScaleRows<std::uint32_t>(
            frame, surface, shown, scratch,
            [&](const std::uint16_t* from, int width, std::uint32_t* to)
            { loops.expand(from, width, to); },
            [&](const std::uint32_t* from, std::uint32_t* to)
            { loops.pick(from, columns, shown.width, to); });
    else if (IsRgb565(*surface->format))
        ScaleRows<std::uint16_t>(
            frame, surface, shown, scratch,
            [](const std::uint16_t* from, int width, std::uint16_t* to)
            { std::memcpy(to, from, sizeof(std::uint16_t) * width); },
            [&](const std::uint16_t* from, std::uint16_t* to)
            {
                for (int x = 0; x < shown.width; ++x)
                    to[x] = from[columns[x]];
            });
    if (locked)
        SDL_UnlockSurface(surface);
    if (!IsXrgb8888(*surface->format) && !IsRgb565(*surface->format))
    {
        // Any other window format: SDL converts, slower but right.
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
            frame.pixels, frame.width, frame.height, 16, frame.stride * 2, SDL_PIXELFORMAT_RGB565);
        SDL_Rect to{shown.x, shown.y, shown.width, shown.height};
        if (source != nullptr)
            SDL_BlitScaled(source, nullptr, surface, &to);
        SDL_FreeSurface(source);
    }
    FillBars(surface, shown);
}

void CopyTo888(const Frame565& frame, ImageData& image)
{
    for (int y = 0; y < frame.height; ++y)
    {
        const std::uint16_t* from = frame.pixels + static_cast<std::ptrdiff_t>(y) * frame.stride;
        std::uint8_t* to = image.GetRow(y);
        for (int x = 0; x < frame.width; ++x)
        {
            const std::uint32_t rgb = Expand565(from[x]);
            to[3 * x] = static_cast<std::uint8_t>(rgb);
            to[3 * x + 1] = static_cast<std::uint8_t>(rgb >> 8);
            to[3 * x + 2] = static_cast<std::uint8_t>(rgb >> 16);
        }
    }
}
