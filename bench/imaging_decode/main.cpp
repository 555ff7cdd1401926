// Loading 1024 x 1024 BMP and TGA files, from a file and from memory: our
// readers against SDL_image (IMG_Load, IMG_LoadTyped_RW) and stb_image
// (Debian's libsdl2-image-dev and libstb-dev, linked into this benchmark only).
// Every contender gives the pixels in its own layout: ours and SDL_image keep
// the file's format (palette images stay indexed), stb expands palettes.
//
// The files come from our writers; the run-length ones from small encoders
// here, since our writers store uncompressed pixels only.
//
// Usage: bench_imaging_decode [rounds]

#include "bench/harness/Harness.h"
#include "foundation/MemoryStream.h"
#include "imaging/ImageData.h"
#include "imaging/ImageList.h"
#include "imaging/ImageLoader.h"
#include "imaging/formats/FormatBMP.h"
#include "imaging/formats/FormatTGA.h"

#include <SDL.h>
#include <SDL_image.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace
{
// Makes noisy banded pictures, turns them into BMP and TGA file bytes, and times three libraries
// decoding those bytes. The pictures go through our writers, some then through a run-length
// encoder, and the result is held in memory and also written to a file of its own, so that both
// kinds of load see the same bytes. Each loader wrapper frees what it decoded and reports whether
// the width came out right. Those wrappers run once untimed, to learn who can read an input,
// before the same calls are timed in pairs. Size is shared by picture maker, encoders and width
// checks, so the encoders accept only files of that size.
constexpr int Size = 1024;
using Bytes = std::vector<unsigned char>;

// Horizontal bands of flat colour with scattered noise: runs for the
// run-length files, detail for the plain ones.
ImageData MakePicture(ImageFormat format)
{
    // The fixed seed gives the same noise on every run, so results from different runs compare the
    // same bytes.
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
            // Bands are 16 rows high and the value wraps at 256: row 16 gives byte 1 the value 37
            // + 50 = 87, and row 112 gives byte 0 the value 259, stored as 3. A noisy pixel draws
            // a new random number for each byte.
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

// The bytes are read back at once, so the same path can be used again for the next picture. A
// failed save ends the whole benchmark, since there would be nothing to measure.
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
    // The offset of the pixels is little-endian: bytes 54, 4, 0, 0 give 54 + 4 * 256 = 1078.
    // Everything before it, palette included, is copied unchanged.
    const unsigned offset = plain[10] | plain[11] << 8 | plain[12] << 16 | plain[13] << 24;
    Bytes out(plain.begin(), plain.begin() + offset);
    // Stored BMP rows are padded to a multiple of four bytes. 1024 needs no padding, but a width
    // of 1022 would also step by 1024.
    const unsigned stride = (Size + 3) & ~3u;
    for (int r = 0; r < Size; ++r)
    {
        const unsigned char* row = &plain[offset + r * stride];
        int x = 0;
        while (x < Size)
        {
            int run = 1;
            // The count has to fit in one byte, so a flat row of 1024 pixels becomes four runs of
            // 255 and one of 4.
            while (x + run < Size && run < 255 && row[x + run] == row[x])
                ++run;
            if (run >= 3)
            {
                out.push_back(static_cast<unsigned char>(run));
                out.push_back(row[x]);
                x += run;
                continue;
            }
            // Collects pixels until three equal ones begin, which the next pass stores as a run.
            // It takes at least one pixel, because a run of three or more was handled above, so
            // the loop always advances.
            int literal = 0;
            while (x + literal < Size && literal < 255 &&
                   !(x + literal + 2 < Size && row[x + literal] == row[x + literal + 1] &&
                     row[x + literal] == row[x + literal + 2]))
                ++literal;
            // After a zero byte, the counts 0, 1 and 2 mean end of row, end of bitmap and a
            // position jump, so an absolute run needs at least three pixels. Shorter stretches
            // become runs of one: A B C C C is written as 1 A, 1 B, 3 C.
            if (literal < 3)
            {
                for (int i = 0; i < literal; ++i)
                    out.insert(out.end(), {1, row[x + i]});
            }
            else
            {
                out.insert(out.end(), {0, static_cast<unsigned char>(literal)});
                out.insert(out.end(), row + x, row + x + literal);
                // Absolute runs are padded to an even number of bytes: five pixels take 2 + 5 + 1
                // = 8. Without the padding a decoder would read the next count from the wrong
                // byte.
                if (literal & 1)
                    out.push_back(0);
            }
            x += literal;
        }
        // Zero, zero closes the row; runs never continue into the next one.
        out.insert(out.end(), {0, 0});
    }
    out.insert(out.end(), {0, 1});
    // Changes just the low byte of the compression field; the other three are already zero in an
    // uncompressed file.
    out[30] = 1; // BI_RLE8
    return out;
}

// An uncompressed TGA re-encoded as run-length packets (types 9, 10, 11).
Bytes ToRleTga(const Bytes& plain)
{
    const unsigned depth = plain[16];
    const std::size_t bytes = depth / 8;
    // The pixels follow the 18-byte header, the optional identification text and the colour map. A
    // map of 256 entries of 24 bits adds 256 * 3 = 768 bytes; entry sizes are rounded up, so 15
    // bits take 2 bytes.
    std::size_t offset = 18 + plain[0];
    if (plain[1] == 1)
        offset += static_cast<std::size_t>(plain[5] | plain[6] << 8) * ((plain[7] + 7) / 8);
    Bytes out(plain.begin(), plain.begin() + offset);
    // Holds for uncompressed input only, where types 1, 2 and 3 become 9, 10 and 11.
    out[2] = static_cast<unsigned char>(plain[2] + 8);
    const std::size_t pixels = static_cast<std::size_t>(Size) * Size;
    const unsigned char* p = &plain[offset];
    // Takes pixel indexes, not byte offsets, and compares every byte of the two pixels.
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
            // The high bit marks a run and the low seven bits hold the count less one, so 128
            // equal pixels give 0xFF followed by a single pixel value.
            out.push_back(static_cast<unsigned char>(0x80 | (run - 1)));
            out.insert(out.end(), p + i * bytes, p + (i + 1) * bytes);
            i += run;
            continue;
        }
        // The first pixel is known to differ from its successor or to be the last one. The packet
        // stops before the next equal pair: A B C C gives header 1 with A B, then header 0x81 with
        // C.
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

// A 4-bit BMP's pixels re-encoded as BI_RLE4: runs of equal bytes (pixel
// pairs) and absolute runs of bytes, per row.
Bytes ToRle4Bmp(const Bytes& plain)
{
    const unsigned offset = plain[10] | plain[11] << 8 | plain[12] << 16 | plain[13] << 24;
    Bytes out(plain.begin(), plain.begin() + offset);
    const int rowBytes = Size / 2;
    const unsigned stride = (rowBytes + 3) & ~3u;
    for (int r = 0; r < Size; ++r)
    {
        const unsigned char* row = &plain[offset + r * stride];
        int x = 0;
        while (x < rowBytes)
        {
            int run = 1;
            // A run is counted in bytes but stored in pixels, so 127 bytes give 254, the largest
            // even count a byte holds. A flat row of 512 bytes becomes four such runs and one of 8
            // pixels.
            while (x + run < rowBytes && run < 127 && row[x + run] == row[x])
                ++run;
            if (run >= 2 || x + 1 == rowBytes)
            {
                out.insert(out.end(), {static_cast<unsigned char>(2 * run), row[x]});
                x += run;
                continue;
            }
            int literal = 0;
            while (x + literal < rowBytes && literal < 127 &&
                   !(x + literal + 1 < rowBytes && row[x + literal] == row[x + literal + 1]))
                ++literal;
            out.insert(out.end(), {0, static_cast<unsigned char>(2 * literal)});
            out.insert(out.end(), row + x, row + x + literal);
            if (literal & 1)
                out.push_back(0);
            x += literal;
        }
        out.insert(out.end(), {0, 0});
    }
    out.insert(out.end(), {0, 1});
    out[30] = 2; // BI_RLE4
    return out;
}

// One picture in one format. The memory loaders read file in place, so it must outlive their
// calls; tga picks the reader and the type hint; path stays empty until main has written the file.
struct Input
{
    std::string name;
    Bytes file;
    bool tga;
    std::string path;
};

// The temporary stream closes at the end of the statement, so the data has been handed to the
// system before a loader opens the file.
void Write(const Bytes& bytes, const std::string& path)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// The caller owns the returned list, so deleting it is part of the timed work, as freeing is for
// the other libraries.
bool OursFromMemory(const Input& input)
{
    CMemoryStream stream(input.file.data(), static_cast<unsigned>(input.file.size()), OPEN_READ);
    ImageList* list = input.tga ? CFormatTGA::LoadFrom(stream) : CFormatBMP::LoadFrom(stream);
    const bool ok = list && list->GetImage(0, 0)->GetWidth() == Size;
    delete list;
    return ok;
}

bool OursFromFile(CImageFormat& format, const Input& input)
{
    ImageList* list = format.Load(input.path.c_str());
    const bool ok = list && list->GetImage(0, 0)->GetWidth() == Size;
    delete list;
    return ok;
}

// The width is read before the surface is freed. A null surface from a failed load gives false,
// and SDL_FreeSurface accepts it.
bool Surface(SDL_Surface* surface)
{
    const bool ok = surface && surface->w == Size;
    SDL_FreeSurface(surface);
    return ok;
}

bool SdlFromMemory(const Input& input)
{
    SDL_RWops* source = SDL_RWFromConstMem(input.file.data(), static_cast<int>(input.file.size()));
    // The 1 makes SDL_image close the source, even on failure. The type name is needed because a
    // TGA has no signature at its start to be recognised by.
    return Surface(IMG_LoadTyped_RW(source, 1, input.tga ? "TGA" : "BMP"));
}

bool SdlFromFile(const Input& input)
{
    return Surface(IMG_Load(input.path.c_str()));
}

bool Stb(stbi_uc* pixels, int width)
{
    stbi_image_free(pixels);
    return pixels && width == Size;
}

bool StbFromMemory(const Input& input)
{
    int w = 0, h = 0, n = 0;
    // The final 0 asks for the file's own number of channels, so no extra conversion is timed.
    stbi_uc* pixels = stbi_load_from_memory(input.file.data(), static_cast<int>(input.file.size()),
                                            &w, &h, &n, 0);
    return Stb(pixels, w);
}

bool StbFromFile(const Input& input)
{
    int w = 0, h = 0, n = 0;
    stbi_uc* pixels = stbi_load(input.path.c_str(), &w, &h, &n, 0);
    return Stb(pixels, w);
}
} // namespace

int main(int argc, char** argv)
{
    bench::KeepFreedMemory();
    const int rounds = bench::RoundsFromArguments(argc, argv);
    const auto folder = std::filesystem::temp_directory_path() / "korvex-bench-decode";
    std::filesystem::create_directories(folder);
    const std::string tmp = (folder / "image").string();

    // The names are lookup keys and the results are dereferenced unchecked, so both formats must
    // be registered under exactly these names.
    CImageFormat& bmp = *CImageLoader::Get().GetFormat("BMP Image");
    CImageFormat& tga = *CImageLoader::Get().GetFormat("TGA Image");
    const ImageData rgb = MakePicture(IF_R8G8B8);
    const ImageData xrgb = MakePicture(IF_X8R8G8B8);
    const ImageData argb = MakePicture(IF_A8R8G8B8);
    const ImageData p8 = MakePicture(IF_P8);
    const ImageData p4 = MakePicture(IF_P4);

    // All entries share one temporary file. That works because a braced list is evaluated in order
    // and Saved returns the bytes before the next entry overwrites the file.
    std::vector<Input> inputs = {
        {"BMP 24-bit", Saved(bmp, rgb, tmp), false, ""},
        {"BMP 32-bit", Saved(bmp, xrgb, tmp), false, ""},
        {"BMP 8-bit", Saved(bmp, p8, tmp), false, ""},
        {"BMP 8-bit RLE", ToRle8Bmp(Saved(bmp, p8, tmp)), false, ""},
        {"BMP 4-bit RLE", ToRle4Bmp(Saved(bmp, p4, tmp)), false, ""},
        {"TGA 24-bit", Saved(tga, rgb, tmp), true, ""},
        {"TGA 32-bit", Saved(tga, argb, tmp), true, ""},
        {"TGA 24-bit RLE", ToRleTga(Saved(tga, rgb, tmp)), true, ""},
        {"TGA 32-bit RLE", ToRleTga(Saved(tga, argb, tmp)), true, ""},
    };
    for (std::size_t i = 0; i < inputs.size(); ++i)
    {
        // The extension matters: IMG_Load takes the type from it, which a TGA depends on. The
        // index keeps names distinct, as in 0.bmp and 5.tga.
        inputs[i].path =
            (folder / (std::to_string(i) + (inputs[i].tga ? ".tga" : ".bmp"))).string();
        Write(inputs[i].file, inputs[i].path);
    }

    bench::PrintSection(
        "Image files",
        "1024 x 1024 pictures (bands of flat colour with scattered noise). \"file\" loads "
        "from a file in the page cache, \"memory\" from bytes already read. Ours: "
        "CFormatBMP/CFormatTGA (Load, LoadFrom over a CMemoryStream); SDL_image: IMG_Load, "
        "IMG_LoadTyped_RW; stb_image: stbi_load, stbi_load_from_memory (it reads no "
        "run-length BMP). Times per picture.");
    bench::PrintHeader();
    const bench::Goal asFastAsSdl{1.0, ""};
    // From memory a stored picture comes down to a cleared image (rows a short
    // file leaves out stay black) and one copy per row, as with SDL_image: the
    // two run at the memory's speed, and the goal is set for file loads.
    const bench::Goal memoryAsFastAsSdl{
        1.0, "both clear a new picture and copy each row once, at the memory's speed; the "
             "issue's goal is for file loads"};
    for (const Input& input : inputs)
    {
        CImageFormat& format = input.tga ? tga : bmp;
        // The timed calls below discard their results, so success is established here first. Our
        // readers must manage every input, while another library may fail.
        bench::Require(OursFromMemory(input) && OursFromFile(format, input),
                       "our reader failed on " + input.name);
        // Both ways of loading must work, or the library is not timed for this input at all.
        const bool sdl = SdlFromMemory(input) && SdlFromFile(input);
        const bool stb = StbFromMemory(input) && StbFromFile(input);
        for (bool fromFile : {true, false})
        {
            const std::string what = input.name + (fromFile ? ", file" : ", memory");
            const bench::Work ours = fromFile ? bench::Work([&] { OursFromFile(format, input); })
                                              : bench::Work([&] { OursFromMemory(input); });
            if (sdl)
                bench::PrintRow(what, "SDL_image",
                                bench::Compare(ours,
                                               fromFile
                                                   ? bench::Work([&] { SdlFromFile(input); })
                                                   : bench::Work([&] { SdlFromMemory(input); }),
                                               rounds),
                                fromFile ? asFastAsSdl : memoryAsFastAsSdl);
            else
                std::printf("| %s | | SDL_image | cannot read it | | |\n", what.c_str());
            // An input stb_image cannot read gets no row, unlike SDL_image, whose failure is
            // printed.
            if (stb)
                bench::PrintRow(what, "stb_image",
                                bench::Compare(ours,
                                               fromFile
                                                   ? bench::Work([&] { StbFromFile(input); })
                                                   : bench::Work([&] { StbFromMemory(input); }),
                                               rounds));
        }
    }
    // Removed only after the last comparison, since the file loads open these files again on each
    // call.
    std::filesystem::remove_all(folder);
    return 0;
}
