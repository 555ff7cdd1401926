// The animation file: an image list described by the input is saved through
// the IGF handler (several frames make an animation file, one frame an IGF
// file), and the bytes on disk are held to the layout readers of these files
// expect. The file is then offered to every image handler, as a renderer
// would offer any file it finds: none may take it for something it is not.
//
// Input: byte 0 = frame count (0..7); per frame 8 bytes: format, width and
// height (each taken modulo 64), extra pitch, delay in milliseconds (4 bytes);
// the rest fills the pixel blocks in turn.

#include "fuzz/ImageReaderHarness.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr ImageFormat Formats[] = {IF_NONE,   IF_P8,       IF_A1R5G5B5, IF_X1R5G5B5, IF_R5G6B5,
                                   IF_R8G8B8, IF_X8R8G8B8, IF_A8R8G8B8, IF_A8,       IF_A4R4G4B4,
                                   IF_P4,     IF_P1,       IF_P2};
constexpr std::size_t FrameBytes = 8;

unsigned U16At(const std::uint8_t* at)
{
    return at[0] | static_cast<unsigned>(at[1]) << 8;
}

std::uint32_t U32At(const std::uint8_t* at)
{
    return U16At(at) | U16At(at + 2) << 16;
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), {});
}

// The record an animation file holds for one frame: the image's rows without
// padding, or nothing for a format it cannot carry.
struct ExpectedRecord
{
    int bits = 0;
    unsigned width = 0;
    unsigned height = 0;
    std::vector<std::uint8_t> pixels;
};

ExpectedRecord RecordOf(const ImageData& image)
{
    ExpectedRecord record;
    const ImageFormat format = image.GetFormat();
    if (format == IF_NONE || format == IF_A4R4G4B4)
        return record;
    record.bits = image.GetBitsPerPixel();
    record.width = static_cast<unsigned>(image.GetWidth());
    record.height = static_cast<unsigned>(image.GetHeight());
    for (int y = 0; y < image.GetHeight(); ++y)
        record.pixels.insert(record.pixels.end(), image.GetRow(y),
                             image.GetRow(y) + image.GetLineSize());
    return record;
}

void CheckAnimationFile(const std::vector<std::uint8_t>& file, const ImageList& list)
{
    std::size_t at = 10;
    FUZZ_CHECK(file.size() >= at);
    FUZZ_CHECK(file[0] == 8);
    FUZZ_CHECK(U32At(&file[2]) == list.GetFrameCount());
    FUZZ_CHECK(U32At(&file[6]) == 3);
    for (unsigned i = 0; i < list.GetFrameCount(); ++i)
    {
        const ExpectedRecord record = RecordOf(*list.GetImage(i, 0));
        if (i == 0)
            FUZZ_CHECK(file[1] == static_cast<std::uint8_t>(record.bits));
        FUZZ_CHECK(file.size() >= at + 16 + record.pixels.size());
        const float seconds = static_cast<float>(list.GetFrame(i)->GetDelay()) * 0.001f;
        float stored;
        const std::uint32_t bits = U32At(&file[at]);
        std::memcpy(&stored, &bits, sizeof stored);
        FUZZ_CHECK(std::memcmp(&stored, &seconds, sizeof stored) == 0);
        FUZZ_CHECK(U32At(&file[at + 4]) == 0);
        FUZZ_CHECK(U16At(&file[at + 8]) == record.width);
        FUZZ_CHECK(U16At(&file[at + 10]) == record.height);
        FUZZ_CHECK(U32At(&file[at + 12]) == 0);
        at += 16;
        FUZZ_CHECK(std::equal(record.pixels.begin(), record.pixels.end(), file.begin() + at));
        at += record.pixels.size();
    }
    FUZZ_CHECK(file.size() == at);
}

// A single frame is an IGF file, which must read back as the same pixels.
void CheckSingleFrame(const std::string& path, bool saved, const ImageData& image)
{
    const ImageFormat format = image.GetFormat();
    const bool storable = format == IF_P8 || format == IF_X1R5G5B5 || format == IF_R5G6B5 ||
                          format == IF_R8G8B8 || format == IF_X8R8G8B8 || format == IF_A8R8G8B8;
    FUZZ_CHECK(saved == storable);
    if (!storable)
        return;
    std::unique_ptr<ImageData> back(RegisteredFormat("IGF Image").LoadImage(path.c_str()));
    FUZZ_CHECK(back != nullptr);
    FUZZ_CHECK(back->GetWidth() == image.GetWidth() && back->GetHeight() == image.GetHeight());
    FUZZ_CHECK(RecordOf(*back).pixels == RecordOf(image).pixels);
}

std::unique_ptr<ImageList> ListFromInput(const std::uint8_t* data, std::size_t size)
{
    auto list = std::make_unique<ImageList>();
    const unsigned frames = data[0] & 7;
    const std::uint8_t* pixels = data + 1 + frames * FrameBytes;
    const std::size_t pixelBytes = size - 1 - frames * FrameBytes;
    std::size_t next = 0;
    for (unsigned i = 0; i < frames; ++i)
    {
        const std::uint8_t* frame = data + 1 + i * FrameBytes;
        auto image = std::make_unique<ImageData>();
        const ImageFormat format = Formats[frame[0] % std::size(Formats)];
        // Small pictures: the layout does not change with size, the time does.
        const int width = frame[1] % 64;
        const int height = frame[2] % 64;
        const int lineSize = LineSizeOf(format, width);
        const int pitch = frame[3] % 5 == 0 ? 0 : lineSize + frame[3] % 5;
        image->CreateData(width, height, format, pitch);
        for (int b = 0; b < image->GetDataSize() && pixelBytes > 0; ++b)
            image->GetData()[b] = pixels[next++ % pixelBytes];
        ImageFrame* added = list->AddFrame(image.release(), nullptr);
        FUZZ_CHECK(added != nullptr);
        added->SetDelay(U32At(frame + 4));
    }
    return list;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size < 1 + (data[0] & 7u) * FrameBytes)
        return 0;
    std::unique_ptr<ImageList> list = ListFromInput(data, size);

    const std::string path = ScratchFolder() + "/frames.igf";
    CImageFormat& igf = RegisteredFormat("IGF Image");
    const bool saved = igf.SaveList(path.c_str(), list.get());
    if (list->GetFrameCount() == 1)
    {
        CheckSingleFrame(path, saved, *list->GetImage(0, 0));
        return 0;
    }
    FUZZ_CHECK(saved);
    const std::vector<std::uint8_t> file = ReadWholeFile(path);
    CheckAnimationFile(file, *list);

    // The first byte, 8, is no IGF kind and the file starts with no "BM".
    CImageFormat& bmp = RegisteredFormat("BMP Image");
    CImageFormat& tga = RegisteredFormat("TGA Image");
    FUZZ_CHECK(!igf.CanLoad(path.c_str()));
    FUZZ_CHECK(!bmp.CanLoad(path.c_str()));
    std::unique_ptr<ImageList>(igf.Load(path.c_str()));
    std::unique_ptr<ImageList>(bmp.Load(path.c_str()));
    std::unique_ptr<ImageList>(tga.Load(path.c_str()));
    tga.CanLoad(path.c_str());
    return 0;
}
