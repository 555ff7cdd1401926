// Pixel conversions of a 1024 x 1024 image: ImageData::ConvertInto against
// SDL_ConvertSurfaceFormat and against a memcpy of the target's bytes.
//
// Columns (median of the runs, milliseconds of processor time per image):
//   into     ConvertInto into a target that already exists
//   alloc    CreateData + ConvertInto, a fresh zeroed target every run (what
//            ConvertSelfTo does, and what SDL_ConvertSurfaceFormat does)
//   SDL      SDL_ConvertSurfaceFormat, a fresh surface every run
//   memcpy   memcpy of as many bytes as the target holds, between existing buffers
// The last columns give the fastest run of each, which shows the code's own
// speed when other processes share the machine and disturb the medians.
//
// Usage: bench_imaging_convert [runs]   (default 21)

#include "imaging/ImageData.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <random>
#include <vector>

namespace
{
constexpr int Size = 1024;
constexpr unsigned Magenta = 0xFF00FF;

struct Case
{
    const char* name;
    ImageFormat from;
    ImageFormat to;
    bool useKey;
    Uint32 sdlFrom;
    Uint32 sdlTo;
};

const Case cases[] = {
    {"24 -> 32, key", IF_R8G8B8, IF_A8R8G8B8, true, SDL_PIXELFORMAT_BGR24,
     SDL_PIXELFORMAT_ARGB8888},
    {"32 -> 5-6-5", IF_X8R8G8B8, IF_R5G6B5, false, SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_RGB565},
    {"32 -> 1-5-5-5", IF_A8R8G8B8, IF_A1R5G5B5, true, SDL_PIXELFORMAT_ARGB8888,
     SDL_PIXELFORMAT_ARGB1555},
    {"5-5-5 -> 32", IF_X1R5G5B5, IF_A8R8G8B8, false, SDL_PIXELFORMAT_RGB555,
     SDL_PIXELFORMAT_ARGB8888},
    {"P8 -> 5-6-5", IF_P8, IF_R5G6B5, false, SDL_PIXELFORMAT_INDEX8, SDL_PIXELFORMAT_RGB565},
};

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Min(const std::vector<double>& v)
{
    return *std::min_element(v.begin(), v.end());
}

// Processor time of this (single-threaded) process rather than wall time, so
// that time the scheduler gives to other processes is not counted.
double TimeMs(const std::function<void()>& run)
{
    std::clock_t start = std::clock();
    run();
    return double(std::clock() - start) * 1000.0 / CLOCKS_PER_SEC;
}

// A source image of random pixels with one pixel in 16 the magenta key.
void Fill(ImageData& image, std::mt19937& random)
{
    for (int i = 0; i < image.GetDataSize(); ++i)
        image.GetData()[i] = static_cast<std::uint8_t>(random());
    int bytes = image.GetBytesPerPixel();
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = y % 16; x < image.GetWidth(); x += 16)
        {
            std::uint8_t* p = image.GetPixelAddress(x, y);
            if (bytes >= 3)
                std::memcpy(p, "\xFF\x00\xFF", 3);
            else if (bytes == 2)
                std::memcpy(p, "\x1F\x7C", 2);
        }
    if (Palette* palette = image.GetPalette())
        for (unsigned i = 0; i < palette->GetCount(); ++i)
            palette->SetColor(i, std::uint8_t(random()), std::uint8_t(random()),
                              std::uint8_t(random()));
}
} // namespace

int main(int argc, char** argv)
{
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    std::mt19937 random(1);
    std::printf("%d x %d pixels, median of %d runs, ms per image\n\n", Size, Size, runs);
    std::printf("%-15s %8s %8s %8s %8s   %9s %9s   %8s %8s %8s\n", "conversion", "into", "alloc",
                "SDL", "memcpy", "SDL/alloc", "SDL/into", "min into", "min SDL", "min mcpy");

    for (const Case& c : cases)
    {
        ImageData src;
        if (!src.CreateData(Size, Size, c.from))
            return 1;
        Fill(src, random);
        ImageData target;
        target.CreateData(Size, Size, c.to);

        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            src.GetData(), Size, Size, src.GetBitsPerPixel() == 15 ? 16 : src.GetBitsPerPixel(),
            src.GetPitch(), c.sdlFrom);
        if (surface == nullptr)
        {
            std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
            return 1;
        }
        if (const Palette* palette = src.GetPalette())
        {
            std::vector<SDL_Color> colours(palette->GetCount());
            for (unsigned i = 0; i < colours.size(); ++i)
                colours[i] = {palette->GetRed(i), palette->GetGreen(i), palette->GetBlue(i), 255};
            SDL_SetPaletteColors(surface->format->palette, colours.data(), 0, int(colours.size()));
        }
        if (c.useKey)
            SDL_SetColorKey(surface, SDL_TRUE, SDL_MapRGB(surface->format, 255, 0, 255));

        std::vector<std::uint8_t> copyFrom(target.GetDataSize(), 1), copyTo(target.GetDataSize());
        std::vector<double> into, alloc, sdl, copy;
        for (int r = 0; r < runs + 1; ++r)
        {
            double t1 = TimeMs([&] { src.ConvertInto(&target, c.useKey, Magenta); });
            double t2 = TimeMs(
                [&]
                {
                    ImageData fresh;
                    fresh.CreateData(Size, Size, c.to);
                    src.ConvertInto(&fresh, c.useKey, Magenta);
                });
            double t3 =
                TimeMs([&] { SDL_FreeSurface(SDL_ConvertSurfaceFormat(surface, c.sdlTo, 0)); });
            double t4 = TimeMs([&] { std::memcpy(copyTo.data(), copyFrom.data(), copyTo.size()); });
            if (r == 0)
                continue; // warm-up
            into.push_back(t1);
            alloc.push_back(t2);
            sdl.push_back(t3);
            copy.push_back(t4);
        }
        double mi = Median(into), ma = Median(alloc), ms = Median(sdl), mc = Median(copy);
        std::printf("%-15s %8.3f %8.3f %8.3f %8.3f   %8.2fx %8.2fx   %8.3f %8.3f %8.3f\n", c.name,
                    mi, ma, ms, mc, ms / ma, ms / mi, Min(into), Min(sdl), Min(copy));
        SDL_FreeSurface(surface);
    }
    return 0;
}
