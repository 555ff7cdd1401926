/*
 * Turns files of the built program folder into data that tests can check. A sound goes from
 * ProgramPath through ReadBytes and ParseWav to LoopsWithoutSeam, and an image from ProgramPath
 * through LoadThroughImageLoader to IsOpaque. Problems come back as an empty vector, null or false
 * instead of a test failure, so the caller has to check each result before using it.
 */
#include "tests/data/ContentFiles.h"

#include "imaging/ImageData.h"
#include "imaging/ImageLoader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

std::string ProgramPath(const std::string& relative)
{
    std::string path = std::string(KORVEX_PROGRAM_DIR) + "/" + relative;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::vector<unsigned char> ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(file),
                                      std::istreambuf_iterator<char>());
}

ImageData* LoadThroughImageLoader(const std::string& path)
{
    for (const auto& [name, format] : CImageLoader::Get().GetFormats())
    {
        if (format->CanLoad(path.c_str()))
        {
            // The first handler that claims the file decides: if its load fails, no other is
            // tried. The tests take ownership of the returned image.
            return format->LoadImage(path.c_str());
        }
    }
    return nullptr;
}

bool IsOpaque(const ImageData& image, int x, int y)
{
    const int bytes = image.GetBytesPerPixel();
    if ((bytes != 3 && bytes != 4) || x < 0 || y < 0 || x >= image.GetWidth() ||
        y >= image.GetHeight())
    {
        return false;
    }
    const std::uint8_t* p = image.GetPixelAddress(x, y);
    // Magenta has equal first and third bytes, so the test holds for both RGB and BGR order. A
    // fourth byte is ignored.
    return !(p[0] == 0xFF && p[1] == 0x00 && p[2] == 0xFF);
}

namespace
{
std::uint32_t U32(const unsigned char* p)
{
    // The top byte is widened first, because shifting a value of 128 or more by 24 would overflow
    // a signed int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

int U16(const unsigned char* p)
{
    return p[0] | (p[1] << 8);
}
} // namespace

bool ParseWav(const std::vector<unsigned char>& bytes, WavInfo& wav)
{
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    {
        return false;
    }
    bool haveFormat = false;
    for (size_t at = 12; at + 8 <= bytes.size();)
    {
        const unsigned char* chunk = bytes.data() + at;
        const size_t size = U32(chunk + 4);
        // The loop condition guarantees 8 bytes from here, so the subtraction cannot wrap, while
        // adding a huge size to the offset could.
        if (size > bytes.size() - at - 8)
        {
            return false;
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16)
        {
            wav.format = U16(chunk + 8);
            wav.channels = U16(chunk + 10);
            wav.rate = static_cast<int>(U32(chunk + 12));
            wav.bits = U16(chunk + 22);
            haveFormat = true;
        }
        else if (std::memcmp(chunk, "data", 4) == 0 && haveFormat && wav.bits == 16)
        {
            wav.samples.resize(size / 2);
            std::memcpy(wav.samples.data(), chunk + 8, wav.samples.size() * 2);
            return true;
        }
        // Chunks are padded to an even length, so one of 5 bytes takes 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return false;
}

bool LoopsWithoutSeam(const std::vector<std::int16_t>& samples, int channels)
{
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    if (frames < 100)
    {
        return false;
    }
    for (int c = 0; c < channels; ++c)
    {
        std::vector<int> steps;
        for (size_t i = 1; i < frames; ++i)
        {
            steps.push_back(std::abs(samples[i * channels + c] - samples[(i - 1) * channels + c]));
        }
        // This puts the step that 99 in 100 do not exceed in its sorted place, so a few loud jumps
        // do not raise the limit. 1000 frames have 999 steps, and index 989 is used.
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
        const int usual = steps[steps.size() * 99 / 100];
        const int seam = std::abs(samples[c] - samples[(frames - 1) * channels + c]);
        if (seam > usual)
        {
            return false;
        }
    }
    return true;
}
