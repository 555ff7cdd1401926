/*
 * Decodes WAV bytes into 16-bit stereo samples at the mixing rate. LoadWave reads a file and hands
 * it to DecodeWave, which walks the RIFF chunks, fills a WaveFormat through ReadFormat and passes
 * the data chunk to Convert. Convert copies 16-bit PCM at the mixing rate through TakeAsItIs and
 * sends the rest piece by piece through a CSampleConverter. The fmt chunk must come before the
 * data chunk, since ReadFormat's checks keep the later divisions from meeting a zero. A refusal
 * returns false with its reason in the error string.
 */
#include "plugins/common/audio/WaveFile.h"

#include "plugins/common/audio/AudioSource.h"
#include "plugins/common/audio/SampleConverter.h"

#include "foundation/DataChunk.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int FormatPcm = 1;
constexpr int FormatExtensible = 0xFFFE;
// The sub-format GUIDs of WAVE_FORMAT_EXTENSIBLE are a format tag in the
// first two bytes followed by these fourteen.
constexpr std::uint8_t SubFormatTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                            0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
// Frames converted in one go.
constexpr std::size_t PieceFrames = 4096;

// Little-endian, byte by byte, so neither alignment nor the machine's own byte order matters: 0x44
// 0xAC gives 0xAC44, which is 44100.
std::uint32_t Read16(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0] | p[1] << 8);
}

std::uint32_t Read32(const std::uint8_t* p)
{
    return Read16(p) | Read16(p + 2) << 16;
}

struct WaveFormat
{
    std::uint32_t tag = 0;
    std::uint32_t channels = 0;
    std::uint32_t rate = 0;
    std::uint32_t bits = 0;

    // Once ReadFormat has accepted the format this is 1 to 4: 16-bit stereo gives 2 * (16 / 8) =
    // 4. Convert divides by it, so a format still at its zeros must not get there.
    std::size_t FrameBytes() const { return channels * (bits / 8); }
};

bool ReadFormat(const std::uint8_t* body, std::uint64_t size, WaveFormat& format,
                std::string& error)
{
    // The fields read below end at byte 16. The file's own byte rate and frame size (bytes 8 to
    // 13) are passed over; FrameBytes works the size out from channels and bits.
    if (size < 16)
    {
        error = "its fmt chunk is cut short";
        return false;
    }
    format.tag = Read16(body);
    format.channels = Read16(body + 2);
    format.rate = Read32(body + 4);
    format.bits = Read16(body + 14);
    if (format.tag == FormatExtensible)
    {
        if (size < 40)
        {
            error = "its extensible fmt chunk is cut short";
            return false;
        }
        // The real tag stands in bytes 24 and 25. With another tail the tag stays 0xFFFE, and the
        // check below refuses it as format 65534.
        if (std::memcmp(body + 26, SubFormatTail, sizeof SubFormatTail) == 0)
            format.tag = Read16(body + 24);
    }
    if (format.tag != FormatPcm)
        error = "its samples are not PCM (format " + std::to_string(format.tag) + ")";
    else if (format.bits != 8 && format.bits != 16)
        error = "its samples have " + std::to_string(format.bits) + " bits; only 8 and 16 are read";
    else if (format.channels != 1 && format.channels != 2)
        error = "it has " + std::to_string(format.channels) +
                " channels; only mono and stereo are read";
    else if (format.rate < 1 || format.rate > CSampleConverter::MaxRate)
        error = "its rate of " + std::to_string(format.rate) + " Hz is out of reach";
    else
        return true;
    return false;
}

void TakeAll(CSampleConverter& converter, std::vector<std::int16_t>& samples)
{
    const int frames = converter.Available();
    // resize may move the samples, so the place to write is kept as an index and turned into a
    // pointer afterwards.
    const std::size_t old = samples.size();
    samples.resize(old + static_cast<std::size_t>(frames) * AudioFormat::Channels);
    converter.Take(samples.data() + old, frames);
}

// 16-bit PCM at the mixing rate, as the game's own effects are made: taken as
// it is, one channel spread to both, with no converter at all.
void TakeAsItIs(const WaveFormat& format, const std::uint8_t* pcm, std::uint64_t frames,
                std::vector<std::int16_t>& samples)
{
    samples.resize(static_cast<std::size_t>(frames) * AudioFormat::Channels);
    std::int16_t* to = samples.data();
    for (std::uint64_t i = 0; i < frames; ++i, pcm += format.FrameBytes(), to += 2)
    {
        to[0] = static_cast<std::int16_t>(static_cast<std::uint16_t>(Read16(pcm)));
        to[1] = format.channels == 1
                    ? to[0]
                    : static_cast<std::int16_t>(static_cast<std::uint16_t>(Read16(pcm + 2)));
    }
}

bool Convert(const WaveFormat& format, const std::uint8_t* pcm, std::uint64_t bytes,
             std::vector<std::int16_t>& samples, std::string& error)
{
    // A last frame cut short is left out.
    const std::uint64_t frames = bytes / format.FrameBytes();
    // Checked before anything is allocated. At 8000 Hz the limit is 600 * 8000 = 4,800,000 frames;
    // exactly that many still pass.
    if (frames > static_cast<std::uint64_t>(WaveLimits::MaxSeconds) * format.rate)
    {
        error = "it is longer than " + std::to_string(WaveLimits::MaxSeconds) + " seconds";
        return false;
    }
    if (format.bits == 16 && format.rate == static_cast<std::uint32_t>(AudioFormat::Rate))
    {
        TakeAsItIs(format, pcm, frames, samples);
        return true;
    }
    CSampleConverter converter;
    // The result can be ignored: ReadFormat let through only rates of 1 to MaxRate and one or two
    // channels.
    converter.SetFormat(static_cast<int>(format.rate), static_cast<int>(format.channels));
    // Room for the whole result at once: 16000 frames at 8000 Hz give 88200 + 4 frames. Too low a
    // figure would only cost another allocation.
    samples.reserve(static_cast<std::size_t>(frames * AudioFormat::Rate / format.rate + 4) *
                    AudioFormat::Channels);
    std::vector<std::int16_t> piece(PieceFrames * format.channels);
    for (std::uint64_t done = 0; done < frames;)
    {
        // Counted in samples, not frames: 10000 stereo frames go in pieces of 8192, 8192 and 3616.
        const std::size_t count = static_cast<std::size_t>(
            std::min<std::uint64_t>(PieceFrames, frames - done) * format.channels);
        // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and
        // 255 becomes 32512.
        for (std::size_t i = 0; i < count; ++i, pcm += format.bits / 8)
            piece[i] = format.bits == 8
                           ? static_cast<std::int16_t>((pcm[0] - 128) * 256)
                           : static_cast<std::int16_t>(static_cast<std::uint16_t>(Read16(pcm)));
        converter.Put(piece.data(), static_cast<int>(count / format.channels));
        TakeAll(converter, samples);
        done += count / format.channels;
    }
    // The converter holds back the last frames until it knows what follows them; without this the
    // end of the sound would be missing.
    converter.Flush();
    TakeAll(converter, samples);
    return true;
}
} // namespace

bool DecodeWave(const std::uint8_t* data, std::size_t size, std::vector<std::int16_t>& samples,
                std::string& error)
{
    samples.clear();
    // The size is tested first, so that memcmp does not read beyond a short buffer.
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
    {
        error = "not a WAV file (no RIFF WAVE header)";
        return false;
    }
    WaveFormat format;
    bool haveFormat = false;
    // The RIFF size is not trusted: the chunks are walked to the end of the
    // bytes there are.
    for (std::uint64_t offset = 12; offset + 8 <= size;)
    {
        const std::uint8_t* chunk = data + offset;
        // A length may come near 4 GB. The offset has 64 bits, so adding it cannot wrap round to
        // an earlier chunk, even where size_t has 32.
        const std::uint64_t length = Read32(chunk + 4);
        const std::uint64_t available = size - (offset + 8);
        if (std::memcmp(chunk, "fmt ", 4) == 0)
        {
            if (length > available)
            {
                error = "its fmt chunk runs past the end of the file";
                return false;
            }
            if (!ReadFormat(chunk + 8, length, format, error))
                return false;
            haveFormat = true;
        }
        else if (std::memcmp(chunk, "data", 4) == 0)
        {
            if (!haveFormat)
            {
                error = "it has no fmt chunk before its data";
                return false;
            }
            // The first data chunk ends the walk, whatever follows it. An empty one succeeds with
            // no samples.
            if (Convert(format, chunk + 8, std::min(length, available), samples, error))
                return true;
            samples.clear();
            return false;
        }
        // Chunks are padded to an even length.
        offset += 8 + length + (length & 1);
    }
    error = haveFormat ? "it has no data chunk" : "it has no fmt chunk";
    return false;
}

bool LoadWave(const std::string& path, std::vector<std::int16_t>& samples, std::string& error)
{
    const ByteBuffer file = ReadFileToBuffer(path.c_str());
    // DecodeWave, which otherwise empties the samples, is not reached on this path.
    if (file.IsEmpty())
    {
        samples.clear();
        error = "the file is missing or empty";
        return false;
    }
    return DecodeWave(file.GetData(), file.GetSize(), samples, error);
}
