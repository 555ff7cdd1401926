// Decoding 1024 x 1024 BMP and TGA files held in memory: our readers
// (CFormatBMP/CFormatTGA::LoadFrom over a CMemoryStream) against stb_image's
// stbi_load_from_memory and, for BMP, SDL's SDL_LoadBMP_RW, on the same bytes,
// in the same run.
//
// Columns (median of the runs, milliseconds of processor time per image):
//   ours   our reader, pixels in the file's own format (palette images stay indexed)
//   stb    stb_image, in the file's channel count (palette images expand to RGB);
//          "-" where stb cannot read the file (run-length BMP)
//   SDL    SDL_LoadBMP_RW into a surface of the file's format (BMP only)
//   ratio  ours / the faster peer (below 1: ours is faster)
//
// The files come from our writers; the run-length ones from a small encoder
// here, since our writers store uncompressed pixels only.
//
// Usage: bench_imaging_decode [runs]   (default 21)

#include "foundation/MemoryStream.h"
#include "imaging/ImageData.h"
#include "imaging/ImageList.h"
#include "imaging/formats/FormatBMP.h"
#include "imaging/formats/FormatTGA.h"

#include <SDL.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int Size = 1024;
using Bytes = std::vector<unsigned char>;

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Processor time, not wall time: the machines these run on are often busy,
// and a decoder that was descheduled did no more work.
double TimeMs(const std::function<void()>& run)
{
    const std::clock_t start = std::clock();
    run();
    return 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

// Horizontal bands of flat colour with scattered noise: runs for the
// run-length files, detail for the plain ones.
ImageData MakePicture(ImageFormat format)
{
    ImageData image;
    image.CreateData(Size, Size, format, 0);
    std::mt19937 random(7);
    const int bytes = image.GetBytesPerPixel();
    for (int y = 0; y < Size; ++y)
    {
        unsigned char* row = image.GetRow(y);
        for (int x = 0; x < Size; ++x)
        {
            const bool noise = random() % 8 == 0;
            for (int b = 0; b < bytes; ++b)
                row[x * bytes + b] =
                    static_cast<unsigned char>(noise ? random() : (y / 16) * 37 + b * 50);
        }
    }
    return image;
}

Bytes ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes Saved(CImageFormat& format, const ImageData& image, const std::string& path)
{
    if (!format.Save(path.c_str(), &image, nullptr))
    {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
    return ReadAll(path);
}

// An 8-bit BMP's pixels re-encoded as BI_RLE8 (runs and absolute runs per row).
Bytes ToRle8Bmp(const Bytes& plain)
{
    const unsigned offset = plain[10] | plain[11] << 8 | plain[12] << 16 | plain[13] << 24;
    Bytes out(plain.begin(), plain.begin() + offset);
    const unsigned stride = (Size + 3) & ~3u;
    for (int r = 0; r < Size; ++r)
    {
        const unsigned char* row = &plain[offset + r * stride];
        int x = 0;
        while (x < Size)
        {
            int run = 1;
            while (x + run < Size && run < 255 && row[x + run] == row[x])
                ++run;
            if (run >= 3)
            {
                out.push_back(static_cast<unsigned char>(run));
                out.push_back(row[x]);
                x += run;
                continue;
            }
            int literal = 0;
            while (x + literal < Size && literal < 255 &&
                   !(x + literal + 2 < Size && row[x + literal] == row[x + literal + 1] &&
                     row[x + literal] == row[x + literal + 2]))
                ++literal;
            if (literal < 3)
            {
                for (int i = 0; i < literal; ++i)
                    out.insert(out.end(), {1, row[x + i]});
            }
            else
            {
                out.insert(out.end(), {0, static_cast<unsigned char>(literal)});
                out.insert(out.end(), row + x, row + x + literal);
                if (literal & 1)
                    out.push_back(0);
            }
            x += literal;
        }
        out.insert(out.end(), {0, 0});
    }
    out.insert(out.end(), {0, 1});
    out[30] = 1; // BI_RLE8
    return out;
}

// An uncompressed TGA re-encoded as run-length packets (types 9, 10, 11).
Bytes ToRleTga(const Bytes& plain)
{
    const unsigned depth = plain[16];
    const std::size_t bytes = depth / 8;
    std::size_t offset = 18 + plain[0];
    if (plain[1] == 1)
        offset += static_cast<std::size_t>(plain[5] | plain[6] << 8) * ((plain[7] + 7) / 8);
    Bytes out(plain.begin(), plain.begin() + offset);
    out[2] = static_cast<unsigned char>(plain[2] + 8);
    const std::size_t pixels = static_cast<std::size_t>(Size) * Size;
    const unsigned char* p = &plain[offset];
    auto same = [&](std::size_t a, std::size_t b)
    { return std::equal(p + a * bytes, p + (a + 1) * bytes, p + b * bytes); };
    std::size_t i = 0;
    while (i < pixels)
    {
        std::size_t run = 1;
        while (i + run < pixels && run < 128 && same(i, i + run))
            ++run;
        if (run >= 2)
        {
            out.push_back(static_cast<unsigned char>(0x80 | (run - 1)));
            out.insert(out.end(), p + i * bytes, p + (i + 1) * bytes);
            i += run;
            continue;
        }
        std::size_t literal = 1;
        while (i + literal < pixels && literal < 128 &&
               !(i + literal + 1 < pixels && same(i + literal, i + literal + 1)))
            ++literal;
        out.push_back(static_cast<unsigned char>(literal - 1));
        out.insert(out.end(), p + i * bytes, p + (i + literal) * bytes);
        i += literal;
    }
    return out;
}

struct Input
{
    std::string name;
    Bytes file;
    bool tga;
};
} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    const auto folder = std::filesystem::temp_directory_path() / "korvex-bench-decode";
    std::filesystem::create_directories(folder);
    const std::string tmp = (folder / "image").string();

    CImageFormat& bmp = *CImageLoader::Get().GetFormat("BMP Image");
    CImageFormat& tga = *CImageLoader::Get().GetFormat("TGA Image");
    const ImageData rgb = MakePicture(IF_R8G8B8);
    const ImageData xrgb = MakePicture(IF_X8R8G8B8);
    const ImageData argb = MakePicture(IF_A8R8G8B8);
    const ImageData p8 = MakePicture(IF_P8);

    std::vector<Input> inputs = {
        {"BMP 24-bit", Saved(bmp, rgb, tmp), false},
        {"BMP 32-bit", Saved(bmp, xrgb, tmp), false},
        {"BMP 8-bit", Saved(bmp, p8, tmp), false},
        {"BMP 8-bit RLE", ToRle8Bmp(Saved(bmp, p8, tmp)), false},
        {"TGA 24-bit", Saved(tga, rgb, tmp), true},
        {"TGA 32-bit", Saved(tga, argb, tmp), true},
        {"TGA 8-bit", Saved(tga, p8, tmp), true},
        {"TGA 24-bit RLE", ToRleTga(Saved(tga, rgb, tmp)), true},
        {"TGA 32-bit RLE", ToRleTga(Saved(tga, argb, tmp)), true},
        {"TGA 8-bit RLE", ToRleTga(Saved(tga, p8, tmp)), true},
    };
    std::filesystem::remove_all(folder);

    std::printf("%d x %d, median of %d runs, ms per image\n", Size, Size, runs);
    std::printf("%-16s %10s %8s %8s %8s %7s\n", "file", "bytes", "ours", "stb", "SDL", "ratio");
    for (const Input& input : inputs)
    {
        std::vector<double> ours;
        std::vector<double> stb;
        std::vector<double> sdl;
        bool oursOk = true;
        bool stbOk = true;
        bool sdlOk = !input.tga;
        for (int r = 0; r < runs; ++r)
        {
            ours.push_back(TimeMs(
                [&]
                {
                    CMemoryStream stream(input.file.data(),
                                         static_cast<unsigned>(input.file.size()), OPEN_READ);
                    ImageList* list =
                        input.tga ? CFormatTGA::LoadFrom(stream) : CFormatBMP::LoadFrom(stream);
                    oursOk = oursOk && list && list->GetImage(0, 0)->GetWidth() == Size;
                    delete list;
                }));
            stb.push_back(TimeMs(
                [&]
                {
                    int w = 0;
                    int h = 0;
                    int n = 0;
                    stbi_uc* pixels = stbi_load_from_memory(
                        input.file.data(), static_cast<int>(input.file.size()), &w, &h, &n, 0);
                    stbOk = stbOk && pixels && w == Size;
                    stbi_image_free(pixels);
                }));
            if (!input.tga)
                sdl.push_back(TimeMs(
                    [&]
                    {
                        SDL_Surface* surface =
                            SDL_LoadBMP_RW(SDL_RWFromConstMem(input.file.data(),
                                                              static_cast<int>(input.file.size())),
                                           1);
                        sdlOk = sdlOk && surface && surface->w == Size;
                        SDL_FreeSurface(surface);
                    }));
        }
        const double o = Median(ours);
        double best = 0;
        char stbText[16] = "-";
        char sdlText[16] = "-";
        if (stbOk)
        {
            best = Median(stb);
            std::snprintf(stbText, sizeof stbText, "%.2f", best);
        }
        if (sdlOk)
        {
            const double s = Median(sdl);
            best = best > 0 ? std::min(best, s) : s;
            std::snprintf(sdlText, sizeof sdlText, "%.2f", s);
        }
        std::printf("%-16s %10zu %8.2f %8s %8s %7.2f%s\n", input.name.c_str(), input.file.size(), o,
                    stbText, sdlText, best > 0 ? o / best : 0.0,
                    oursOk ? "" : "  (our reader failed)");
    }
    return 0;
}
