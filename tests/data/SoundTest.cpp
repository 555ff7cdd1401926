// The sound effects and the title music as the sound and music plug-ins get them.

#include "tests/data/ContentFiles.h"

#include <vorbis/vorbisfile.h>

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(SoundTest, EffectsAreShortPcmWavs)
{
    struct Effect
    {
        const char* name;
        double shortest, longest; // seconds
    };
    const Effect table[] = {
        {"Form", 0.2, 1.0},   {"Spray", 0.2, 1.0},  {"Combine", 0.1, 0.6},  {"Complete", 0.4, 1.5},
        {"Broken", 0.6, 2.0}, {"Repair", 0.2, 1.0}, {"Repaired", 0.2, 1.0},
    };
    for (const Effect& effect : table)
    {
        WavInfo wav;
        // A file that cannot be read comes back as empty bytes, which do not parse, so a missing
        // effect stops the test here with its name.
        ASSERT_TRUE(
            ParseWav(ReadBytes(ProgramPath(std::string("sounds/") + effect.name + ".wav")), wav))
            << effect.name;
        EXPECT_EQ(wav.format, 1) << effect.name;
        EXPECT_EQ(wav.bits, 16) << effect.name;
        EXPECT_EQ(wav.channels, 1) << effect.name;
        // The mixer's rate (AudioFormat::Rate), which sfxdev takes without resampling.
        EXPECT_EQ(wav.rate, 44100) << effect.name;
        // With one channel a sample is a frame: 22050 samples at 44100 a second last 0.5 seconds.
        const double seconds = static_cast<double>(wav.samples.size()) / wav.rate;
        EXPECT_GE(seconds, effect.shortest) << effect.name;
        EXPECT_LE(seconds, effect.longest) << effect.name;
        int loudest = 0;
        for (std::int16_t s : wav.samples)
        {
            // As an int, -32768 turns into 32768, which 16 bits cannot hold, and then fails the
            // upper bound.
            loudest = std::max(loudest, std::abs(static_cast<int>(s)));
        }
        // Audible, and scaled below full scale so that mixing has headroom.
        EXPECT_GT(loudest, 8000) << effect.name;
        EXPECT_LT(loudest, 32767) << effect.name;
    }
}

TEST(SoundTest, RepairLoopsWithoutAClick)
{
    // The game loops "Repair" for as long as a repair takes.
    WavInfo wav;
    ASSERT_TRUE(ParseWav(ReadBytes(ProgramPath("sounds/Repair.wav")), wav));
    EXPECT_TRUE(LoopsWithoutSeam(wav.samples, 1));
}

TEST(SoundTest, TitleThemeDecodesAndLoopsWithoutAClick)
{
    OggVorbis_File file;
    ASSERT_EQ(ov_fopen(ProgramPath("sounds/TitleTheme.ogg").c_str(), &file), 0);
    const vorbis_info* info = ov_info(&file, -1);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->channels, 2);
    // The -1 asks for the whole file, not one logical stream of it.
    const double seconds = ov_time_total(&file, -1);
    EXPECT_GE(seconds, 30.0);
    EXPECT_LE(seconds, 60.0);

    std::vector<std::int16_t> samples;
    char buffer[8192];
    int section = 0;
    // Asks for little-endian, 2-byte, signed words. A call may fill only part of the buffer; it
    // returns the bytes written, 0 at the end and a negative number on an error.
    for (long got; (got = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &section)) != 0;)
    {
        ASSERT_GT(got, 0) << "the stream is damaged";
        const auto* words = reinterpret_cast<const std::int16_t*>(buffer);
        // Bytes to samples: 4096 bytes are 2048 samples, or 1024 stereo frames.
        samples.insert(samples.end(), words, words + got / 2);
    }
    // Must be asked before ov_clear, which frees the decoder's state.
    const ogg_int64_t frames = ov_pcm_total(&file, -1);
    ov_clear(&file);
    // The samples of both channels are interleaved, so half their number is the frame count.
    EXPECT_EQ(static_cast<ogg_int64_t>(samples.size()) / 2, frames);
    EXPECT_TRUE(LoopsWithoutSeam(samples, 2));
}
} // namespace
