/*
 * Builds a complete WAV file in memory, a 44-byte header followed by the samples, with every
 * number written low byte first whatever the machine's own order. Samples for several channels
 * must already be interleaved.
 */
#include "tools/contentlib/Wav.h"

namespace
{
void PutU32(std::vector<unsigned char>& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
}

void PutU16(std::vector<unsigned char>& out, std::uint16_t value)
{
    out.push_back(static_cast<unsigned char>(value));
    out.push_back(static_cast<unsigned char>(value >> 8));
}

// Copies exactly four characters, without the terminator.
void PutTag(std::vector<unsigned char>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}
} // namespace

std::vector<unsigned char> EncodeWav(const std::vector<std::int16_t>& samples, int channels,
                                     int rate)
{
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    const auto blockAlign = static_cast<std::uint16_t>(channels * 2);
    std::vector<unsigned char> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own first 8 bytes, so 36 of the 44 header bytes count.
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1); // PCM
    PutU16(out, static_cast<std::uint16_t>(channels));
    PutU32(out, static_cast<std::uint32_t>(rate));
    PutU32(out, static_cast<std::uint32_t>(rate) * blockAlign);
    PutU16(out, blockAlign);
    PutU16(out, 16);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (std::int16_t sample : samples)
    {
        // The cast keeps the bit pattern, so -1 is stored as FF FF.
        PutU16(out, static_cast<std::uint16_t>(sample));
    }
    return out;
}
