// Pixel conversions of a 1024 x 1024 image: every pair of ImageData::ConvertInto
// that SDL can also do, against SDL_ConvertSurfaceFormat. Both make a fresh
// target each run (CreateData then ConvertInto; SDL a new surface). Beside
// each pair, the floor: a memcpy of as many bytes as the target holds.
//
// Usage: bench_imaging_convert [rounds]

#include "bench/harness/Harness.h"
#include "imaging/ImageData.h"
#include "imaging/Palette.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{
// Side length in pixels of source and target. SurfaceOver passes it to SDL as width and height
// instead of asking the image, so an image given to it must be Size by Size.
constexpr int Size = 1024;
// The key as 0xRRGGBB for ConvertInto. Fill plants the same colour and SurfaceOver gives it to SDL
// as 255, 0, 255, so the three must change together.
constexpr unsigned Magenta = 0xFF00FF;

struct Format
{
    ImageFormat ours;
    Uint32 sdl;
    const char* name;
};

// SDL names its 24-bit formats by byte order in memory but its packed ones from the high bits
// down. BGR24 therefore means the bytes blue, green, red, the first three bytes of a little-endian
// X8R8G8B8 pixel.
const Format formats[] = {
    {IF_P1, SDL_PIXELFORMAT_INDEX1MSB, "P1"},
    {IF_P4, SDL_PIXELFORMAT_INDEX4MSB, "P4"},
    {IF_P8, SDL_PIXELFORMAT_INDEX8, "P8"},
    {IF_A1R5G5B5, SDL_PIXELFORMAT_ARGB1555, "A1R5G5B5"},
    {IF_X1R5G5B5, SDL_PIXELFORMAT_RGB555, "X1R5G5B5"},
    {IF_R5G6B5, SDL_PIXELFORMAT_RGB565, "R5G6B5"},
    {IF_R8G8B8, SDL_PIXELFORMAT_BGR24, "R8G8B8"},
    {IF_X8R8G8B8, SDL_PIXELFORMAT_RGB888, "X8R8G8B8"},
    {IF_A8R8G8B8, SDL_PIXELFORMAT_ARGB8888, "A8R8G8B8"},
    {IF_A4R4G4B4, SDL_PIXELFORMAT_ARGB4444, "A4R4G4B4"},
};

const Format& Of(ImageFormat format)
{
    for (const Format& f : formats)
        if (f.ours == format)
            return f;
    // Not reached by the pairs below, whose formats are all in the table; a format added there but
    // not here would be taken for P1.
    return formats[0];
}

struct Pair
{
    ImageFormat from;
    ImageFormat to;
    // Whether magenta is treated as the colour key, on our side and on SDL's alike.
    bool useKey;
};

// Every pair our conversions have a loop for and SDL has both formats of; with
// the key only where the target has alpha to turn it into.
const Pair pairs[] = {
    {IF_P8, IF_A1R5G5B5, false},
    {IF_P8, IF_A1R5G5B5, true},
    {IF_P8, IF_X1R5G5B5, false},
    {IF_P8, IF_R5G6B5, false},
    {IF_P8, IF_R8G8B8, false},
    {IF_P8, IF_X8R8G8B8, false},
    {IF_P8, IF_A8R8G8B8, false},
    {IF_P4, IF_P8, false},
    {IF_P4, IF_R5G6B5, false},
    {IF_P4, IF_X8R8G8B8, false},
    {IF_P1, IF_P8, false},
    {IF_P1, IF_R5G6B5, false},
    {IF_P1, IF_X8R8G8B8, false},
    {IF_A1R5G5B5, IF_X1R5G5B5, false},
    {IF_A1R5G5B5, IF_R5G6B5, false},
    {IF_X1R5G5B5, IF_A1R5G5B5, false},
    {IF_X1R5G5B5, IF_A1R5G5B5, true},
    {IF_X1R5G5B5, IF_R5G6B5, false},
    {IF_X1R5G5B5, IF_R8G8B8, false},
    {IF_X1R5G5B5, IF_X8R8G8B8, false},
    {IF_X1R5G5B5, IF_A8R8G8B8, false},
    {IF_X1R5G5B5, IF_A8R8G8B8, true},
    {IF_X1R5G5B5, IF_A4R4G4B4, false},
    {IF_R5G6B5, IF_A1R5G5B5, false},
    {IF_R5G6B5, IF_A1R5G5B5, true},
    {IF_R5G6B5, IF_X1R5G5B5, false},
    {IF_R8G8B8, IF_A1R5G5B5, false},
    {IF_R8G8B8, IF_X1R5G5B5, false},
    {IF_R8G8B8, IF_R5G6B5, false},
    {IF_R8G8B8, IF_X8R8G8B8, false},
    {IF_R8G8B8, IF_A8R8G8B8, false},
    {IF_R8G8B8, IF_A8R8G8B8, true},
    {IF_X8R8G8B8, IF_A1R5G5B5, false},
    {IF_X8R8G8B8, IF_A1R5G5B5, true},
    {IF_X8R8G8B8, IF_X1R5G5B5, false},
    {IF_X8R8G8B8, IF_R5G6B5, false},
    {IF_X8R8G8B8, IF_R8G8B8, false},
    {IF_X8R8G8B8, IF_A8R8G8B8, false},
    {IF_X8R8G8B8, IF_A8R8G8B8, true},
    {IF_X8R8G8B8, IF_A4R4G4B4, false},
    {IF_X8R8G8B8, IF_A4R4G4B4, true},
    {IF_A8R8G8B8, IF_A1R5G5B5, false},
    {IF_A8R8G8B8, IF_A1R5G5B5, true},
    {IF_A8R8G8B8, IF_X1R5G5B5, false},
    {IF_A8R8G8B8, IF_R5G6B5, false},
    {IF_A8R8G8B8, IF_R8G8B8, false},
    {IF_A8R8G8B8, IF_A4R4G4B4, false},
};

// Random pixels with one pixel in 16 the magenta key.
void Fill(ImageData& image, std::mt19937& random)
{
    // Each call gives 32 random bits, of which the low byte is kept.
    for (int i = 0; i < image.GetDataSize(); ++i)
        image.GetData()[i] = static_cast<std::uint8_t>(random());
    const int bytes = image.GetBytesPerPixel();
    // The keys lie on diagonals: row 0 has them at x = 0, 16, 32 and so on, row 1 at 1, 17, 33,
    // and row 16 starts at 0 again. That makes 64 keys in a row of 1024.
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = y % 16; x < image.GetWidth(); x += 16)
        {
            std::uint8_t* p = image.GetPixelAddress(x, y);
            // FF 00 FF reads the same in either byte order, and a fourth byte keeps its random
            // value. The two-byte keys are stored low byte first: 0xF81F has red and blue full in
            // 5-6-5, 0x7C1F has them full in 5-5-5 with the top bit clear.
            if (bytes >= 3)
                std::memcpy(p, "\xFF\x00\xFF", 3);
            else if (bytes == 2)
                std::memcpy(p, image.GetFormat() == IF_R5G6B5 ? "\x1F\xF8" : "\x1F\x7C", 2);
        }
    if (Palette* palette = image.GetPalette())
        for (unsigned i = 0; i < palette->GetCount(); ++i)
            palette->SetColor(i, std::uint8_t(random()), std::uint8_t(random()),
                              std::uint8_t(random()));
}

// The surface borrows the image's pixels without copying them, so the image must outlive it and
// keep its buffer. The caller frees the surface.
SDL_Surface* SurfaceOver(ImageData& image, bool useKey)
{
    const Format& format = Of(image.GetFormat());
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        image.GetData(), Size, Size, SDL_BITSPERPIXEL(format.sdl), image.GetPitch(), format.sdl);
    bench::Require(surface != nullptr, std::string("SDL surface: ") + SDL_GetError());
    if (const Palette* palette = image.GetPalette())
    {
        std::vector<SDL_Color> colours(palette->GetCount());
        for (unsigned i = 0; i < colours.size(); ++i)
            colours[i] = {palette->GetRed(i), palette->GetGreen(i), palette->GetBlue(i), 255};
        // SDL copies the colours into the surface's own palette, so the vector may go, but a later
        // change to the image's palette would not reach SDL.
        SDL_SetPaletteColors(surface->format->palette, colours.data(), 0, int(colours.size()));
    }
    // SDL wants the key as a pixel value of the source's format, hence the mapping; ConvertInto
    // gets the plain 0xRRGGBB number.
    if (useKey)
        SDL_SetColorKey(surface, SDL_TRUE, SDL_MapRGB(surface->format, 255, 0, 255));
    return surface;
}

// Time of a memcpy of `bytes` between two existing buffers.
double MemcpyFloor(std::size_t bytes, int rounds)
{
    // Filling both buffers touches their memory before the clock starts, so first-use page faults
    // stay out of the floor.
    std::vector<std::uint8_t> from(bytes, 1), to(bytes, 2);
    const bench::Work copy = [&] { std::memcpy(to.data(), from.data(), bytes); };
    // Compare takes two works, so the copy runs against itself and only one side's time is used.
    return bench::Compare(copy, copy, rounds).oursMs;
}

// Palette indices into 16- and 32-bit pixels: each pixel is one load from a
// table of finished pixels, in our loop as in SDL's.
bool LookupBound(const Pair& pair)
{
    // P8 to R5G6B5 is true; P8 to R8G8B8 is false because its pixels are three bytes, and P4 or P1
    // sources are false too.
    return pair.from == IF_P8 && pair.to != IF_R8G8B8;
}

const char* const LookupCause =
    "a lookup in a 256-entry table per pixel, ours as SDL's: below AVX-512, whose permutes hold "
    "the table in registers, nothing is faster than a load per pixel; gathers and byte shuffles "
    "measured slower (bench/README.md)";

std::string Milliseconds(double ms)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f ms", ms);
    return text;
}
} // namespace

int main(int argc, char** argv)
{
    bench::KeepFreedMemory();
    const int rounds = bench::RoundsFromArguments(argc, argv);
    // The fixed seed gives the same pixels in every run of the program. One generator serves all
    // pairs in turn, so inserting a pair changes the data of those after it.
    std::mt19937 random(1);
    // Floor times by target size in bytes, so targets of equal size, such as A8R8G8B8 and
    // X8R8G8B8, share one measurement.
    std::map<int, double> floors;

    bench::PrintSection("Pixel conversions",
                        "ImageData::CreateData + ConvertInto of a 1024 x 1024 image against "
                        "SDL_ConvertSurfaceFormat (both make a fresh target); \"key\": the "
                        "source's magenta is the colour key. The floor is a memcpy of the "
                        "target's bytes. Times per image.");
    bench::PrintHeader();
    for (const Pair& pair : pairs)
    {
        const bench::Goal goal{1.5, LookupBound(pair) ? LookupCause : ""};
        ImageData source;
        bench::Require(source.CreateData(Size, Size, pair.from), "CreateData");
        Fill(source, random);
        // Must follow Fill, since the palette is copied into the surface here.
        SDL_Surface* surface = SurfaceOver(source, pair.useKey);
        const Uint32 sdlTarget = Of(pair.to).sdl;

        const int targetBytes = LineSizeOf(pair.to, Size) * Size;
        if (!floors.count(targetBytes))
            floors[targetBytes] = MemcpyFloor(targetBytes, rounds);

        // The target lives inside the work, so its allocation and release are timed, as they are
        // for SDL's surface below.
        const bench::Work ours = [&]
        {
            ImageData target;
            target.CreateData(Size, Size, pair.to);
            bench::Require(source.ConvertInto(&target, pair.useKey, Magenta), "ConvertInto");
        };
        const bench::Work sdl = [&]
        { SDL_FreeSurface(SDL_ConvertSurfaceFormat(surface, sdlTarget, 0)); };
        const std::string what = std::string(Of(pair.from).name) + " → " + Of(pair.to).name +
                                 (pair.useKey ? ", key" : "") + " (floor " +
                                 Milliseconds(floors[targetBytes]) + ")";
        // One untimed conversion first: SDL returns null for a pair it cannot convert, and timing
        // that would measure only the failure.
        SDL_Surface* probe = SDL_ConvertSurfaceFormat(surface, sdlTarget, 0);
        if (probe != nullptr)
            bench::PrintRow(what, "SDL", bench::Compare(ours, sdl, rounds), goal);
        else
            bench::PrintUnmeasuredRow(what, "SDL", "cannot convert it");
        // The probe may be null here, which SDL_FreeSurface accepts.
        SDL_FreeSurface(probe);
        // Releases the surface but not the borrowed pixels, which source frees at the end of this
        // pass.
        SDL_FreeSurface(surface);
    }
    return 0;
}
