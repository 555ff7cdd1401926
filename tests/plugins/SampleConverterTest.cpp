// The converter that brings the music's frames to the mixing format: every
// frame comes out, pieces join without a seam, and the channels fold into
// two the way Vorbis orders them.

#include "plugins/common/audio/SampleConverter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
// Not M_PI: a strict C++17 library (mingw's) leaves it out.
constexpr double Pi = 3.14159265358979323846;

std::vector<std::int16_t> TakeAll(CSampleConverter& converter)
{
    std::vector<std::int16_t> out(static_cast<std::size_t>(converter.Available()) * 2);
    EXPECT_EQ(converter.Take(out.data(), converter.Available()), static_cast<int>(out.size() / 2));
    EXPECT_EQ(converter.Available(), 0);
    return out;
}

// A tone of `frames` stereo frames, the right side the left one inverted.
std::vector<std::int16_t> Tone(int rate, int frames)
{
    std::vector<std::int16_t> samples;
    for (int i = 0; i < frames; ++i)
    {
        const auto value = static_cast<std::int16_t>(10000 * std::sin(2 * Pi * 440 * i / rate));
        samples.push_back(value);
        samples.push_back(static_cast<std::int16_t>(-value));
    }
    return samples;
}

TEST(SampleConverter, EveryFrameComesOutAtAnyRateWhateverThePieces)
{
    const int rates[] = {8000, 11025, 22050, 32000, 44100, 48000, 96000};
    constexpr int Frames = 5000;
    for (int rate : rates)
    {
        const std::vector<std::int16_t> tone = Tone(rate, Frames);
        CSampleConverter whole;
        ASSERT_TRUE(whole.SetFormat(rate, 2));
        whole.Put(tone.data(), Frames);
        whole.Flush();
        const std::vector<std::int16_t> once = TakeAll(whole);
        EXPECT_NEAR(static_cast<double>(once.size() / 2), Frames * 44100.0 / rate, 1.0) << rate;

        // Pieces of 1, 2, 3, ... frames, taken out in between.
        CSampleConverter pieces;
        ASSERT_TRUE(pieces.SetFormat(rate, 2));
        std::vector<std::int16_t> joined;
        for (int put = 0, size = 1; put < Frames; put += size, ++size)
        {
            pieces.Put(tone.data() + 2 * put, std::min(size, Frames - put));
            const std::vector<std::int16_t> some = TakeAll(pieces);
            joined.insert(joined.end(), some.begin(), some.end());
        }
        pieces.Flush();
        const std::vector<std::int16_t> rest = TakeAll(pieces);
        joined.insert(joined.end(), rest.begin(), rest.end());
        EXPECT_EQ(joined, once) << rate;
    }
}

TEST(SampleConverter, TheOutputRatePassesUnchangedAndHalfOfItFallsBetweenTheFrames)
{
    const std::vector<std::int16_t> tone = Tone(44100, 300);
    CSampleConverter same;
    same.Put(tone.data(), 300);
    EXPECT_EQ(TakeAll(same), tone) << "44100 Hz stereo is the mixing format";

    // A ramp at half the rate: every other frame is one of the input's, the
    // ones between lie half way (the curve follows a straight line exactly).
    std::vector<std::int16_t> ramp;
    for (std::int16_t i = 0; i < 100; ++i)
        ramp.push_back(static_cast<std::int16_t>(100 * i));
    CSampleConverter half;
    ASSERT_TRUE(half.SetFormat(22050, 1));
    half.Put(ramp.data(), 100);
    const std::vector<std::int16_t> out = TakeAll(half);
    ASSERT_GE(out.size(), 2u * 190);
    for (std::size_t frame = 2; frame < 190; ++frame)
    {
        EXPECT_EQ(out[2 * frame], static_cast<std::int16_t>(50 * frame)) << frame;
        EXPECT_EQ(out[2 * frame + 1], out[2 * frame]) << "mono is heard on both sides";
    }
}

TEST(SampleConverter, ChannelsFoldIntoTwoInVorbisOrder)
{
    struct Row
    {
        int channels;
        int loud; // the one channel at 10000, the others silent
        std::int16_t left, right;
    };
    // Each side's shares add up to one: 1 for a front channel, 0.707 for the
    // centre and the sides, none for the low frequencies.
    // clang-format off
    const Row rows[] = {
        {1,  0, 10000, 10000},
        {2,  1,     0, 10000},
        {3,  1,  4142,  4142}, // left, centre, right
        {4,  2,  4142,     0}, // front left, front right, rear left, rear right
        {6,  0,  4142,     0}, // front left, centre, front right, rear left, rear right, LFE
        {6,  5,     0,     0},
        {8,  6,     0,  2265}, // ..., side left, side right, rear left, rear right, LFE
        {10, 1,     0, 10000}, // more than eight: the first two
        {10, 2,     0,     0},
    };
    // clang-format on
    for (const Row& row : rows)
    {
        std::vector<std::int16_t> frame(static_cast<std::size_t>(row.channels), 0);
        frame[static_cast<std::size_t>(row.loud)] = 10000;
        CSampleConverter converter;
        ASSERT_TRUE(converter.SetFormat(44100, row.channels));
        converter.Put(frame.data(), 1);
        const std::vector<std::int16_t> out = TakeAll(converter);
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(out[0], row.left) << row.channels << " channels, channel " << row.loud;
        EXPECT_EQ(out[1], row.right) << row.channels << " channels, channel " << row.loud;
    }
}

TEST(SampleConverter, ANewFormatLetsTheOldOutFirstAndFormatsBeyondReachAreRefused)
{
    std::vector<std::int16_t> mono(1000, 5000);
    CSampleConverter converter;
    ASSERT_TRUE(converter.SetFormat(22050, 1));
    converter.Put(mono.data(), 1000);
    const int before = converter.Available();
    ASSERT_TRUE(converter.SetFormat(44100, 2)); // a chained file's next link
    EXPECT_NEAR(converter.Available(), 2000, 1);
    EXPECT_GT(converter.Available(), before) << "the tail came out";

    for (const auto& [rate, channels] :
         {std::pair{0, 2}, std::pair{CSampleConverter::MaxRate + 1, 2}, std::pair{44100, 0},
          std::pair{44100, 256}})
        EXPECT_FALSE(converter.SetFormat(rate, channels)) << rate << " Hz, " << channels;
    EXPECT_EQ(converter.Channels(), 2);

    converter.Clear();
    EXPECT_EQ(converter.Available(), 0);
}
} // namespace
