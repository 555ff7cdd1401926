// The WAV reader: every format it takes comes out at the mixing rate in
// stereo, and every file it cannot take is refused with its reason, whatever
// its sizes claim. The files are made here, chunk by chunk.

#include "plugins/common/audio/WaveFile.h"
#include "plugins/common/audio/AudioSource.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
// Lowest byte first, and bytes above the count asked for are dropped: 44100 (0xAC44) in 2 bytes
// gives 44 AC. Negative samples work the same way after the cast, -2000 becoming 30 F8.
std::string LittleEndian(std::uint32_t value, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
}

std::string Chunk(const char* id, const std::string& body)
{
    // The size field counts the body without its padding byte. "odd" is written with size 3 and
    // then a zero, 12 bytes in all, so a reader must skip the padding itself to find the next
    // chunk.
    std::string chunk = id + LittleEndian(static_cast<std::uint32_t>(body.size()), 4) + body;
    if (body.size() % 2 != 0)
        chunk.push_back('\0');
    return chunk;
}

std::string FormatBody(int tag, int channels, int rate, int bits)
{
    // Bytes in one frame, all channels together: 2 channels of 16 bits give 4, and the byte rate
    // below is that times the frame rate. The whole body is 16 bytes long, which the rows that cut
    // it short rely on.
    const int block = channels * bits / 8;
    return LittleEndian(static_cast<std::uint32_t>(tag), 2) +
           LittleEndian(static_cast<std::uint32_t>(channels), 2) +
           LittleEndian(static_cast<std::uint32_t>(rate), 4) +
           LittleEndian(static_cast<std::uint32_t>(rate * block), 4) +
           LittleEndian(static_cast<std::uint32_t>(block), 2) +
           LittleEndian(static_cast<std::uint32_t>(bits), 2);
}

std::string Fmt(int tag, int channels, int rate, int bits)
{
    return Chunk("fmt ", FormatBody(tag, channels, rate, bits));
}

// WAVE_FORMAT_EXTENSIBLE whose sub-format is the tag given.
std::string ExtensibleFmt(int subTag, int channels, int rate, int bits)
{
    // The length is given because the text holds zero bytes, and without it the string would end
    // at the first one. With the 2-byte sub-format before it, it makes up the 16-byte GUID.
    const std::string guidTail("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    // The 22 counts what follows it: 2 bytes of valid bits, 4 of channel mask and 16 of GUID. The
    // mask is front centre (4) for mono, and front left and right (3) otherwise.
    return Chunk("fmt ", FormatBody(0xFFFE, channels, rate, bits) + LittleEndian(22, 2) +
                             LittleEndian(static_cast<std::uint32_t>(bits), 2) +
                             LittleEndian(channels == 1 ? 4 : 3, 4) +
                             LittleEndian(static_cast<std::uint32_t>(subTag), 2) + guidTail);
}

std::string Riff(const std::string& chunks)
{
    // The RIFF size leaves out its own 8-byte header but counts the 4 letters of "WAVE", so a file
    // without chunks claims 4.
    return "RIFF" + LittleEndian(static_cast<std::uint32_t>(4 + chunks.size()), 4) + "WAVE" +
           chunks;
}

// `frames` frames of `frame`, one sample per channel, at 8 or 16 bits.
std::string Samples(int bits, int frames, const std::vector<int>& frame)
{
    std::string out;
    for (int i = 0; i < frames; ++i)
        for (int value : frame)
            out += LittleEndian(static_cast<std::uint32_t>(value), bits / 8);
    return out;
}

std::string Wav(int channels, int rate, int bits, int frames, const std::vector<int>& frame)
{
    return Riff(Fmt(1, channels, rate, bits) + Chunk("data", Samples(bits, frames, frame)));
}

bool Decode(const std::string& file, std::vector<std::int16_t>& samples, std::string& error)
{
    return DecodeWave(reinterpret_cast<const std::uint8_t*>(file.data()), file.size(), samples,
                      error);
}

TEST(WaveFile, EachFormatComesOutAtTheMixingRateInStereo)
{
    // Also the raw material for two rows below, which damage copies of it: one overwrites the size
    // at bytes 4 to 7, the other cuts bytes off the end.
    const std::string stereo = Wav(2, 44100, 16, 100, {1000, -2000});
    // Ten frames and half of one more.
    const std::string cutShort = Riff(Fmt(1, 2, 44100, 16) + "data" + LittleEndian(42, 4) +
                                      Samples(16, 10, {7, 8}) + "\x01\x02");
    struct Row
    {
        const char* what;
        std::string file;
        int frames;    // at 44100 Hz
        int tolerance; // frames more or fewer, where resampled
        int left, right;
        // Frames at either end that the interpolation runs in and out over:
        // none where nothing is resampled.
        int edge;
    };
    // 8-bit samples are unsigned around 128, so the expected value is (v - 128) * 256: 192 gives
    // 16384, 0 gives -32768 and 255 gives 32512. Mono rows expect the same value on both sides.
    // Cutting 3 bytes from 400 bytes of data leaves 397, which is 99 whole frames of 4 bytes; the
    // broken one is dropped.
    const Row rows[] = {
        {"16-bit stereo at the mixing rate", stereo, 100, 0, 1000, -2000, 0},
        {"16-bit mono at the mixing rate", Wav(1, 44100, 16, 100, {-1234}), 100, 0, -1234, -1234,
         0},
        {"8-bit mono", Wav(1, 44100, 8, 100, {192}), 100, 0, 16384, 16384, 0},
        {"8-bit stereo at a quarter of the rate", Wav(2, 11025, 8, 100, {0, 255}), 400, 2, -32768,
         32512, 12},
        {"16-bit mono at half the rate", Wav(1, 22050, 16, 1000, {500}), 2000, 2, 500, 500, 6},
        {"extensible PCM",
         Riff(ExtensibleFmt(1, 2, 44100, 16) + Chunk("data", Samples(16, 100, {1000, -2000}))), 100,
         0, 1000, -2000, 0},
        {"other chunks, one of odd length, before and between",
         Riff(Chunk("LIST", "odd") + Fmt(1, 1, 44100, 16) + Chunk("fact", "1234") +
              Chunk("data", Samples(16, 50, {321}))),
         50, 0, 321, 321, 0},
        {"a RIFF size that claims too little",
         stereo.substr(0, 4) + LittleEndian(4, 4) + stereo.substr(8), 100, 0, 1000, -2000, 0},
        {"a data chunk that claims more than the file holds", stereo.substr(0, stereo.size() - 3),
         99, 0, 1000, -2000, 0},
        {"a data chunk of a frame and a half", cutShort, 10, 0, 7, 8, 0},
    };
    for (const Row& row : rows)
    {
        std::vector<std::int16_t> samples;
        std::string error;
        // These are ASSERTs because the loop below indexes the samples in pairs, which makes sense
        // only after a successful decode with an even count.
        ASSERT_TRUE(Decode(row.file, samples, error)) << row.what << ": " << error;
        ASSERT_EQ(samples.size() % AudioFormat::Channels, 0u) << row.what;
        const int frames = static_cast<int>(samples.size() / AudioFormat::Channels);
        EXPECT_NEAR(frames, row.frames, row.tolerance) << row.what;
        // Leaves out the edge frames at both ends: 400 frames with an edge of 12 are checked from
        // 12 to 387. Everything between must match exactly, since the input is constant.
        for (int f = row.edge; f + row.edge < frames; ++f)
        {
            ASSERT_EQ(samples[2 * f], row.left) << row.what << ", frame " << f;
            ASSERT_EQ(samples[2 * f + 1], row.right) << row.what << ", frame " << f;
        }
    }
}

TEST(WaveFile, FilesItCannotTakeAreRefusedWithTheirReason)
{
    const std::string data = Chunk("data", Samples(16, 10, {1, 2}));
    struct Row
    {
        const char* what;
        std::string file;
        const char* reason;
    };
    // The reasons are parts of the messages, not whole ones. Cutting at 30 bytes leaves 10 of the
    // 16 format bytes, after 12 of RIFF header and 8 of chunk header. The size 0xFFFFFFFF is there
    // for the arithmetic: added to a 32-bit position it wraps round to one byte earlier, so a
    // reader must compare it with the bytes that are left.
    const Row rows[] = {
        {"nothing", "", "not a WAV file"},
        {"a RIFF header alone", "RIFF\x04\x00\x00\x00", "not a WAV file"},
        {"another RIFF form", "RIFF" + LittleEndian(4, 4) + "AVI " + data, "not a WAV file"},
        {"data without its format", Riff(data), "no fmt chunk before its data"},
        {"a format without data", Riff(Fmt(1, 2, 44100, 16)), "no data chunk"},
        {"no chunks at all", Riff(""), "no fmt chunk"},
        {"a format of 14 bytes", Riff(Chunk("fmt ", FormatBody(1, 2, 44100, 16).substr(0, 14))),
         "fmt chunk is cut short"},
        {"a format that runs past the end", Riff(Fmt(1, 2, 44100, 16)).substr(0, 30),
         "fmt chunk runs past the end of the file"},
        {"floating-point samples", Riff(Fmt(3, 2, 44100, 32) + data), "not PCM (format 3)"},
        {"extensible floating-point samples", Riff(ExtensibleFmt(3, 2, 44100, 32) + data),
         "not PCM (format 3)"},
        {"an extensible format cut short",
         Riff(Chunk("fmt ", FormatBody(0xFFFE, 2, 44100, 16) + "12345678")),
         "extensible fmt chunk is cut short"},
        {"24-bit samples", Riff(Fmt(1, 2, 44100, 24) + data), "24 bits; only 8 and 16"},
        {"six channels", Riff(Fmt(1, 6, 44100, 16) + data), "6 channels; only mono and stereo"},
        {"no channels", Riff(Fmt(1, 0, 44100, 16) + data), "0 channels"},
        {"a rate of 0 Hz", Riff(Fmt(1, 2, 0, 16) + data), "rate of 0 Hz is out of reach"},
        {"a rate beyond reach", Riff(Fmt(1, 2, 400000, 16) + data), "400000 Hz is out of reach"},
        {"a chunk claiming 4 GiB before the data",
         Riff(Fmt(1, 2, 44100, 16) + "junk" + LittleEndian(0xFFFFFFFF, 4) + data), "no data chunk"},
        // Ten minutes and a second at 1 Hz: 26 million frames at 44100 Hz.
        {"more than ten minutes", Wav(1, 1, 8, 601, {128}), "longer than 600 seconds"},
    };
    for (const Row& row : rows)
    {
        // Starts with samples in it, so that finding it empty afterwards shows that a refused file
        // clears what the caller had.
        std::vector<std::int16_t> samples{1, 2};
        std::string error;
        EXPECT_FALSE(Decode(row.file, samples, error)) << row.what;
        EXPECT_TRUE(samples.empty()) << row.what;
        EXPECT_NE(error.find(row.reason), std::string::npos) << row.what << ": " << error;
    }
}

TEST(WaveFile, LoadWaveReadsThroughThePlatformsFileCalls)
{
    TempFolder folder;
    const std::string wav = Wav(1, 44100, 16, 20, {99});
    folder.Write("one.wav", std::string_view(wav));
    // Joined with a backslash on purpose: the load succeeds only if the file calls take it as a
    // separator, on Linux too.
    const std::string path = folder.Path().string() + "\\one.wav";
    std::vector<std::int16_t> samples;
    std::string error;
    ASSERT_TRUE(LoadWave(path, samples, error)) << error;
    // 20 mono frames become 40 samples, each one written to left and right.
    EXPECT_EQ(samples, std::vector<std::int16_t>(40, 99));

    // The samples still hold the 40 values from the load above, so this also checks that a failed
    // load empties them.
    EXPECT_FALSE(LoadWave(folder.File("missing.wav"), samples, error));
    EXPECT_EQ(error, "the file is missing or empty");
    EXPECT_TRUE(samples.empty());
}
} // namespace
