/*
 * Draws filled rectangles and scaled, tinted images into a 16-bit frame in memory, and carries the
 * finished frame out to an SDL surface or a 24-bit image. Drawing an image first finds the frame
 * pixels it covers, then sets up a 16.16 sampler for each axis, and either copies rows straight
 * from the image or goes through a tinted copy of each source row. Showing scales the rows itself
 * for two surface formats and leaves others to SDL. Work buffers live in the scratch objects the
 * caller passes, so two calls must not share one at the same time.
 */
#include "plugins/gfxplain/Raster565.h"

#include "imaging/ImageData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// a * b / 255, rounded, for channels 0..255.
inline std::uint32_t Mul255(std::uint32_t a, std::uint32_t b)
{
    // Adding 128 rounds to nearest, and the shifts stand in for the division by 255: for 255 *
    // 255, t is 65153, t + 254 is 65407, and the result is exactly 255.
    const std::uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

inline std::uint16_t Pack565(std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    // The low bits are cut off, not rounded. Each channel must be at most 255, or its bits would
    // spill into the neighbouring field.
    return static_cast<std::uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// (r, g, b) at alpha a (1..254) over the frame pixel.
inline std::uint16_t Blend(std::uint16_t under, std::uint32_t r, std::uint32_t g, std::uint32_t b,
                           std::uint32_t a)
{
    // The weights a and 255 - a add up to 255, so the two rounded products cannot exceed 255
    // together and Pack565 gets channels in range.
    const std::uint32_t old = Expand565(under);
    const std::uint32_t rest = 255 - a;
    return Pack565(Mul255(r, a) + Mul255((old >> 16) & 0xFF, rest),
                   Mul255(g, a) + Mul255((old >> 8) & 0xFF, rest),
                   Mul255(b, a) + Mul255(old & 0xFF, rest));
}

// The frame pixels whose centres lie in [from, to): first and one past the last.
void CoveredPixels(float from, float to, int clipFrom, int clipTo, int& first, int& end)
{
    // Pixel i has its centre at i + 0.5, hence the ceil of the edge less one half: from 2.5 to 4.5
    // gives pixels 2 and 3. With the far edge left out, two targets that share an edge neither
    // overlap nor leave a gap. Nothing is covered when first is not below end.
    first = std::max(clipFrom, static_cast<int>(std::ceil(from - 0.5f)));
    end = std::min(clipTo, static_cast<int>(std::ceil(to - 0.5f)));
}

// Where a run of frame pixels samples its source: for pixel `first` and
// each one after it, a 16.16 position inside a source extent of `size`.
struct Sampler
{
    std::int64_t position;
    std::int64_t step;

    Sampler(int first, float targetStart, float targetSize, int size)
    {
        // Source pixels per frame pixel. BlitImage builds a sampler only after finding covered
        // pixels, which means targetSize is above zero here.
        const double scale = static_cast<double>(size) / targetSize;
        // Starts from the centre of the first pixel. With 4 source pixels over 8 frame pixels from
        // 0, position is 16384 and step 32768, so the first frame pixels sample source pixels 0,
        // 0, 1, 1.
        position =
            static_cast<std::int64_t>(std::floor((first + 0.5 - targetStart) * scale * 65536.0));
        step = static_cast<std::int64_t>(std::floor(scale * 65536.0));
    }
    static int Clamp(std::int64_t position, int size)
    {
        // The shift rounds down, and the clamp holds positions that fall just outside the source
        // to its edge pixel. size must be at least 1.
        return static_cast<int>(std::clamp<std::int64_t>(position >> 16, 0, size - 1));
    }
};

// Tints one source row into the scratch rows; true when every pixel of it
// ends up opaque.
bool TintRow(const std::uint8_t* from, int width, std::uint32_t tint, BlitScratch& scratch)
{
    // A tint of all 255 would give back the same channels, so the multiplications are skipped.
    const bool tinted = tint != 0xFFFFFFFFu;
    const std::uint32_t ta = tint >> 24, tr = (tint >> 16) & 0xFF, tg = (tint >> 8) & 0xFF,
                        tb = tint & 0xFF;
    bool opaque = true;
    for (int x = 0; x < width; ++x)
    {
        std::uint32_t pixel;
        // memcpy reads the four bytes as one word without asking for any alignment of the image's
        // rows.
        std::memcpy(&pixel, from + 4 * x, sizeof pixel);
        std::uint32_t a = pixel >> 24, r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF,
                      b = pixel & 0xFF;
        if (tinted)
        {
            a = Mul255(a, ta);
            r = Mul255(r, tr);
            g = Mul255(g, tg);
            b = Mul255(b, tb);
        }
        // Both rows are filled for every pixel: BlitImage takes the packed value where alpha is
        // 255 and needs the separate channels where it has to blend. The caller must have sized
        // both to at least width.
        scratch.tinted[x] = a << 24 | r << 16 | g << 8 | b;
        scratch.packed[x] = Pack565(r, g, b);
        opaque = opaque && a == 255;
    }
    return opaque;
}

bool IsXrgb8888(const SDL_PixelFormat& format)
{
    // The alpha mask is not looked at, so a surface with alpha in the top byte passes too;
    // ShowOnSurface therefore writes 255 there.
    return format.BytesPerPixel == 4 && format.Rmask == 0x00FF0000 && format.Gmask == 0x0000FF00 &&
           format.Bmask == 0x000000FF;
}

bool IsRgb565(const SDL_PixelFormat& format)
{
    return format.BytesPerPixel == 2 && format.Rmask == 0xF800 && format.Gmask == 0x07E0 &&
           format.Bmask == 0x001F;
}

// Each frame row once in the surface's format (a loop the compiler
// vectorises), then spread over the shown width; rows that show the same
// frame row again are copies.
template <class Pixel, class ConvertRow>
void ScaleRows(const Frame565& frame, SDL_Surface* surface, const FrameRect& shown,
               ShowScratch& scratch, ConvertRow convertRow)
{
    auto* base = static_cast<std::uint8_t*>(surface->pixels);
    std::vector<std::uint32_t>& converted = scratch.row;
    converted.resize(static_cast<std::size_t>(frame.width));
    auto* convertedRow = reinterpret_cast<Pixel*>(converted.data());
    int lastSource = -1;
    Pixel* lastRow = nullptr;
    for (int y = 0; y < shown.height; ++y)
    {
        // The pitch counts bytes, so the row is found on the byte pointer first, and shown.x is
        // added after the cast, in pixels.
        auto* row = reinterpret_cast<Pixel*>(base + static_cast<std::ptrdiff_t>(shown.y + y) *
                                                        surface->pitch) +
                    shown.x;
        // Rounds down and stays below frame.height because y is below shown.height. From 480 rows
        // to 720, shown rows 0 to 4 take frame rows 0, 0, 1, 2, 2. The wide product cannot
        // overflow.
        const int source =
            static_cast<int>(static_cast<long long>(y) * frame.height / shown.height);
        // The source row never goes backwards, so repeats are always neighbours and remembering
        // one row is enough. The starting value of -1 matches no row, so lastRow is set before it
        // is first read.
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
            for (int x = 0; x < shown.width; ++x)
                row[x] = convertedRow[scratch.columns[x]];
        lastSource = source;
        lastRow = row;
    }
}

void FillBars(SDL_Surface* surface, const FrameRect& shown)
{
    const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
    // The top and bottom bars take the full width and the side bars only the height between them,
    // so none overlap. A frame of 800x450 at y 75 on an 800x600 surface gives two bars 75 high and
    // two side bars of no width, which are skipped.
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

// One source row drawn pixel for pixel, untinted: the common case of a
// sprite at its own size. Opaque pixels are chosen without a branch (a loop
// the compiler vectorises); the few pixels between transparent and opaque, if
// the row has any, are blended after.
inline __attribute__((always_inline)) void CopyRowKeyed(const std::uint8_t* from, int width,
                                                        std::uint16_t* to)
{
    std::uint32_t partial = 0;
    for (int x = 0; x < width; ++x)
    {
        std::uint32_t pixel;
        std::memcpy(&pixel, from + 4 * x, sizeof pixel);
        const std::uint32_t a = pixel >> 24;
        const std::uint16_t packed =
            Pack565((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
        // A pixel that is not opaque gets its own value written back, which keeps the loop free of
        // branches.
        to[x] = a == 255 ? packed : to[x];
        // Becomes 1 as soon as one alpha in the row lies in 1..254; otherwise the second pass is
        // not needed.
        partial |= static_cast<std::uint32_t>(a != 0) & static_cast<std::uint32_t>(a != 255);
    }
    if (partial == 0)
        return;
    for (int x = 0; x < width; ++x)
    {
        std::uint32_t pixel;
        std::memcpy(&pixel, from + 4 * x, sizeof pixel);
        const std::uint32_t a = pixel >> 24;
        // One unsigned comparison picks alpha 1..254: 0 wraps round to a huge number and 255
        // becomes 254, so both fail. Opaque pixels from the first pass are thus left alone.
        if (a - 1 < 254)
            to[x] = Blend(to[x], (pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF, a);
    }
}

// `rows` such rows, each `fromPitch` bytes on in the image and `toStride`
// pixels on in the frame. Built for AVX2 and AVX-512 as well, chosen once per
// call at load time (an ifunc, which only ELF has).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__ELF__)
__attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#endif
void CopyRowsKeyed(const std::uint8_t* from, int fromPitch, int width, int rows, std::uint16_t* to,
                   int toStride)
{
    // CopyRowKeyed is forced inline so that its loops are compiled inside each clone, with that
    // clone's instructions.
    for (int y = 0; y < rows; ++y, from += fromPitch, to += toStride)
        CopyRowKeyed(from, width, to);
}
} // namespace

void FillArea(Frame565& frame, const SDL_Rect& area, std::uint32_t argb)
{
    const std::uint32_t a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF,
                        b = argb & 0xFF;
    const std::uint16_t solid = Pack565(r, g, b);
    for (int y = area.y; y < area.y + area.h; ++y)
    {
        std::uint16_t* row = frame.pixels + static_cast<std::ptrdiff_t>(y) * frame.stride;
        // Only full alpha can skip the pixel underneath. Alpha 0 also goes through Blend and
        // leaves each pixel as it was, since Expand565 and Pack565 undo each other.
        if (a == 255)
            std::fill(row + area.x, row + area.x + area.w, solid);
        else
            for (int x = area.x; x < area.x + area.w; ++x)
                row[x] = Blend(row[x], r, g, b, a);
    }
}

// Tries the cheapest way first: a whole block copied from the image, then single rows copied where
// only the height is scaled, and last the general way through the scratch rows.
void BlitImage(Frame565& frame, const SDL_Rect& clip, const ImageData& image,
               const SDL_Rect& source, const SDL_FRect& target, std::uint32_t tint,
               BlitScratch& scratch)
{
    int x0, x1, y0, y1;
    CoveredPixels(target.x, target.x + target.w, clip.x, clip.x + clip.w, x0, x1);
    CoveredPixels(target.y, target.y + target.h, clip.y, clip.y + clip.h, y0, y1);
    // Covers targets outside the clip as well as those of no size, before the samplers divide by
    // that size.
    if (x0 >= x1 || y0 >= y1)
        return;
    const int width = x1 - x0;
    Sampler columns(x0, target.x, target.w, source.w);
    Sampler rows(y0, target.y, target.h, source.h);
    std::uint16_t* const topLeft =
        frame.pixels + static_cast<std::ptrdiff_t>(y0) * frame.stride + x0;

    // Untinted at its own size and inside the image: straight from the image.
    const std::int64_t firstColumn = columns.position >> 16;
    // A step of 65536 is one source pixel per frame pixel, and the bounds make clamping needless.
    // A 32 pixel wide source with 10 columns clipped off on the left starts at column 10 with
    // width 22, which just fits.
    if (tint == 0xFFFFFFFFu && columns.step == 65536 && firstColumn >= 0 &&
        firstColumn + width <= source.w)
    {
        const int x = source.x + static_cast<int>(firstColumn);
        const std::int64_t firstRow = rows.position >> 16;
        if (rows.step == 65536 && firstRow >= 0 && firstRow + (y1 - y0) <= source.h)
        {
            CopyRowsKeyed(image.GetPixelAddress(x, source.y + static_cast<int>(firstRow)),
                          image.GetPitch(), width, y1 - y0, topLeft, frame.stride);
            return;
        }
        // The columns match but the rows do not, so each frame row looks up its own source row.
        // The pitch and stride are 0 because each call draws a single row.
        std::uint16_t* to = topLeft;
        for (int y = y0; y < y1; ++y, rows.position += rows.step, to += frame.stride)
            CopyRowsKeyed(
                image.GetPixelAddress(x, source.y + Sampler::Clamp(rows.position, source.h)), 0,
                width, 1, to, 0);
        return;
    }

    // The columns are the same for every row, so they are worked out once, counted from source.x.
    scratch.columns.resize(static_cast<std::size_t>(width));
    for (int i = 0; i < width; ++i, columns.position += columns.step)
        scratch.columns[i] = Sampler::Clamp(columns.position, source.w);
    // Sized for the whole source width, even if the clip shows less, because the rows are indexed
    // by source column.
    scratch.tinted.resize(static_cast<std::size_t>(source.w));
    scratch.packed.resize(static_cast<std::size_t>(source.w));

    // A source row is tinted once, however many frame rows show it; an
    // opaque one drawn again is a copy of the frame row above.
    int lastRow = -1;
    bool lastOpaque = false;
    std::uint16_t* to = topLeft;
    for (int y = y0; y < y1; ++y, rows.position += rows.step, to += frame.stride)
    {
        const int row = Sampler::Clamp(rows.position, source.h);
        // Only an opaque row may be copied from above: a see-through one has mixed in what lay
        // under that frame row and must be blended afresh. The first row never gets here, as
        // lastRow starts at -1.
        if (row == lastRow && lastOpaque)
        {
            std::memcpy(to, to - frame.stride, sizeof(std::uint16_t) * width);
            continue;
        }
        // A repeated row that is not opaque skips this and is blended again from the tinted pixels
        // still in scratch.
        if (row != lastRow)
        {
            lastOpaque =
                TintRow(image.GetPixelAddress(source.x, source.y + row), source.w, tint, scratch);
            lastRow = row;
        }
        for (int i = 0; i < width; ++i)
        {
            const int column = scratch.columns[i];
            const std::uint32_t pixel = scratch.tinted[column];
            const std::uint32_t a = pixel >> 24;
            if (a == 255)
                to[i] = scratch.packed[column];
            else if (a != 0)
                to[i] = Blend(to[i], (pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF, a);
        }
    }
}

void ShowOnSurface(const Frame565& frame, SDL_Surface* surface, const FrameRect& shown,
                   ShowScratch& scratch)
{
    // Returns before the divisions by the shown size; the surface is then left untouched, bars
    // included.
    if (shown.width <= 0 || shown.height <= 0)
        return;
    // ScaleRows reads this table for every row. Going from 640 to 1280 columns it begins 0, 0, 1,
    // 1.
    scratch.columns.resize(static_cast<std::size_t>(shown.width));
    for (int x = 0; x < shown.width; ++x)
        scratch.columns[x] =
            static_cast<int>(static_cast<long long>(x) * frame.width / shown.width);
    const bool locked = SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0;
    if (IsXrgb8888(*surface->format))
        ScaleRows<std::uint32_t>(frame, surface, shown, scratch,
                                 [](const std::uint16_t* from, int width, std::uint32_t* to)
                                 {
                                     for (int x = 0; x < width; ++x)
                                         to[x] = Expand565(from[x]) | 0xFF000000u;
                                 });
    else if (IsRgb565(*surface->format))
        ScaleRows<std::uint16_t>(frame, surface, shown, scratch,
                                 [](const std::uint16_t* from, int width, std::uint16_t* to)
                                 { std::memcpy(to, from, sizeof(std::uint16_t) * width); });
    // The lock must end before SDL_BlitScaled and SDL_FillRect, since SDL does not blit to a
    // locked surface.
    if (locked)
        SDL_UnlockSurface(surface);
    if (!IsXrgb8888(*surface->format) && !IsRgb565(*surface->format))
    {
        // Any other window format: SDL converts, slower but right.
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
            frame.pixels, frame.width, frame.height, 16, frame.stride * 2, SDL_PIXELFORMAT_RGB565);
        // A separate rectangle, because SDL_BlitScaled may write the clipped area back into it.
        SDL_Rect to{shown.x, shown.y, shown.width, shown.height};
        if (source != nullptr)
            SDL_BlitScaled(source, nullptr, surface, &to);
        // Frees only the surface header, as the pixels still belong to the frame; a null surface
        // is accepted.
        SDL_FreeSurface(source);
    }
    FillBars(surface, shown);
}

void CopyTo888(const Frame565& frame, ImageData& image)
{
    // The image must already have 24-bit rows at least as large as the frame; nothing is allocated
    // here.
    for (int y = 0; y < frame.height; ++y)
    {
        const std::uint16_t* from = frame.pixels + static_cast<std::ptrdiff_t>(y) * frame.stride;
        std::uint8_t* to = image.GetRow(y);
        for (int x = 0; x < frame.width; ++x)
        {
            const std::uint32_t rgb = Expand565(from[x]);
            // The lowest byte of the expanded pixel is blue, so it goes first: pure red 0xF800
            // becomes 0xFF0000 and is stored as 0, 0, 255.
            to[3 * x] = static_cast<std::uint8_t>(rgb);
            to[3 * x + 1] = static_cast<std::uint8_t>(rgb >> 8);
            to[3 * x + 2] = static_cast<std::uint8_t>(rgb >> 16);
        }
    }
}
