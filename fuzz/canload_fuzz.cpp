// CanLoad of every registered image handler on a file of arbitrary bytes under
// one of several names, each held to what decides it: BMP the letters "BM",
// IGF a first byte of 1, 5, 6 or 7, TGA the signature in a 26-byte footer or
// a name ending in "tga" (any case). A renderer picks the reader of every
// image file by these answers. Missing files and folders are never loadable.
//
// Input: byte 0 picks the file name, the rest is the file.

#include "fuzz/ImageReaderHarness.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>

namespace
{
struct Name
{
    const char* file;
    bool tgaExtension;
};

constexpr Name Names[] = {{"picture.bin", false}, {"picture.tga", true},     {"PICTURE.TGA", true},
                          {"picture.TgA", true},  {"picture.bmp", false},    {"picture.igf", false},
                          {"tga", true},          {"picture.tga.bak", false}};

bool HasTgaFooter(const std::uint8_t* file, std::size_t size)
{
    return size >= 26 && std::memcmp(file + size - 18, "TRUEVISION-XFILE", 16) == 0;
}

void CheckNothingToLoad(const std::string& path)
{
    for (const char* format : {"BMP Image", "IGF Image", "TGA Image"})
        FUZZ_CHECK(!RegisteredFormat(format).CanLoad(path.c_str()));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > (1u << 16))
        return 0;
    const Name& name = Names[data[0] % std::size(Names)];
    const std::uint8_t* file = data + 1;
    const std::size_t fileSize = size - 1;
    const std::string path = WriteScratchFile(name.file, file, fileSize);

    const bool bmp = fileSize >= 2 && file[0] == 'B' && file[1] == 'M';
    const bool igf =
        fileSize >= 1 && (file[0] == 1 || file[0] == 5 || file[0] == 6 || file[0] == 7);
    const bool tga = name.tgaExtension || HasTgaFooter(file, fileSize);
    FUZZ_CHECK(RegisteredFormat("BMP Image").CanLoad(path.c_str()) == bmp);
    FUZZ_CHECK(RegisteredFormat("IGF Image").CanLoad(path.c_str()) == igf);
    FUZZ_CHECK(RegisteredFormat("TGA Image").CanLoad(path.c_str()) == tga);

    std::filesystem::remove(path);
    CheckNothingToLoad(path);
    static const bool foldersChecked = []
    {
        const std::string folder = ScratchFolder() + "/album.tga";
        std::filesystem::create_directory(folder);
        CheckNothingToLoad(folder);
        return true;
    }();
    (void)foldersChecked;
    return 0;
}
