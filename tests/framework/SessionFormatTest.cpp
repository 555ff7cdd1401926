// The bytes of a recorded session: what is written reads back the same,
// the common passes take a byte, and bytes that are damaged, cut short,
// foreign or of a newer format give a sentence saying so and nothing else.

#include "framework/recording/SessionFormat.h"
#include "tests/support/SessionFiles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
PassRecord ClockOnly(float reading)
{
    PassRecord pass;
    pass.clock = {reading};
    return pass;
}

TEST(SessionFormat, WhatIsWrittenReadsBackTheSame)
{
    const Bytes bytes = EncodeSession(SmallHeader(), SmallPasses());
    const ReadBackSession read = ReadSessionBytes(bytes);
    ASSERT_EQ(read.error, "");
    EXPECT_TRUE(read.endMark);
    EXPECT_EQ(read.header.formatVersion, SessionFormatVersion);
    EXPECT_EQ(read.header.program, SmallHeader().program);
    EXPECT_EQ(read.header.seed, SmallHeader().seed);
    EXPECT_EQ(read.header.digestInterval, SmallHeader().digestInterval);
    EXPECT_EQ(read.header.digestGroups, SmallHeader().digestGroups);
    EXPECT_EQ(read.header.settings, SmallHeader().settings);
    ASSERT_EQ(read.passes.size(), SmallPasses().size());
    for (std::size_t i = 0; i < read.passes.size(); ++i)
        EXPECT_EQ(read.passes[i], SmallPasses()[i]) << "pass " << i;
}

TEST(SessionFormat, APassOfItsClockAloneTakesAByteOrTwo)
{
    CSessionEncoder encoder;
    encoder.Header(SmallHeader());
    // A steady frame rate changes the clock's step by a unit at most
    // (while the reading keeps its exponent: here from 20 s to 30 s).
    float now = 20.0f;
    encoder.Pass(ClockOnly(now));
    encoder.Pass(ClockOnly(now += 1.0f / 60));
    std::size_t largest = 0;
    for (int frame = 0; frame < 600; ++frame)
        largest = std::max(largest, encoder.Pass(ClockOnly(now += 1.0f / 60)).size());
    EXPECT_EQ(largest, 1u);
    // An uneven one: the change has a varint of its own, still no length.
    EXPECT_EQ(encoder.Pass(ClockOnly(now += 0.013f)).size(), 3u);

    // The answers of the pass before come again: still one byte.
    PassRecord held = ClockOnly(now += 0.013f);
    held.answers = SmallPasses()[4].answers;
    EXPECT_GT(encoder.Pass(held).size(), 4u);
    held.clock = {now += 0.013f};
    EXPECT_LE(encoder.Pass(held).size(), 3u);
}

TEST(SessionFormat, EveryClockReadingComesBackBitForBit)
{
    // Readings far apart and close together, each the very float it was.
    const std::vector<float> readings = {0.0f,     1e-7f,    0.016f,   0.5f,
                                         1000.25f, 3000.75f, 3000.75f, 6000.0f};
    PassRecord pass;
    pass.clock = readings;
    const ReadBackSession read = ReadSessionBytes(EncodeSession(SmallHeader(), {pass}));
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.passes.size(), 1u);
    EXPECT_EQ(read.passes[0], pass);
}

TEST(SessionFormat, AFileWithoutItsEndMarkReadsToItsLastWholePass)
{
    // A game that was killed: the passes it wrote are all there.
    const ReadBackSession read =
        ReadSessionBytes(EncodeSession(SmallHeader(), SmallPasses(), false));
    EXPECT_EQ(read.error, "");
    EXPECT_FALSE(read.endMark);
    EXPECT_EQ(read.passes.size(), SmallPasses().size());
}

TEST(SessionFormat, WhatFollowsTheEndMarkIsNotRead)
{
    // A write that failed leaves its end mark where the pass began.
    Bytes bytes = EncodeSession(SmallHeader(), SmallPasses());
    bytes.push_back(0x01);
    bytes.push_back(0x7F);
    const ReadBackSession read = ReadSessionBytes(bytes);
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(read.passes.size(), SmallPasses().size());
}

class DamagedSessionFile : public testing::TestWithParam<DamagedSession>
{
};

TEST_P(DamagedSessionFile, IsRefusedWithASentenceSayingWhy)
{
    const ReadBackSession read = ReadSessionBytes(GetParam().bytes);
    EXPECT_NE(read.error.find(GetParam().said), std::string::npos) << read.error;
}

INSTANTIATE_TEST_SUITE_P(Recordings, DamagedSessionFile, testing::ValuesIn(DamagedSessions()),
                         [](const testing::TestParamInfo<DamagedSession>& damaged)
                         { return std::string(damaged.param.name); });

TEST(SessionFormat, EveryPrefixOfARecordingIsWholeUpToAPassOrCutShort)
{
    const Bytes whole = EncodeSession(SmallHeader(), SmallPasses());
    std::size_t wholePrefixes = 0;
    for (std::size_t size = 0; size < whole.size(); ++size)
    {
        const ReadBackSession read = ReadSessionBytes(Bytes(whole.begin(), whole.begin() + size));
        if (read.error.empty())
        {
            ++wholePrefixes;
            for (std::size_t i = 0; i < read.passes.size(); ++i)
                EXPECT_EQ(read.passes[i], SmallPasses()[i]) << size << " bytes, pass " << i;
        }
        else
            EXPECT_TRUE(read.error.find("cut short") != std::string::npos ||
                        read.error.find("is empty") != std::string::npos)
                << size << " bytes: " << read.error;
    }
    // The header alone, and the file after each pass.
    EXPECT_EQ(wholePrefixes, SmallPasses().size() + 1);
}

TEST(SessionFormat, AChangedByteNeverGivesMoreThanTheBytesHold)
{
    // Every byte of the file, each way: a record, or a sentence.
    const Bytes whole = EncodeSession(SmallHeader(), SmallPasses());
    for (std::size_t at = 0; at < whole.size(); ++at)
        for (std::uint8_t value : {0x00, 0x01, 0x7F, 0x80, 0xFF})
        {
            Bytes changed = whole;
            changed[at] = value;
            const ReadBackSession read = ReadSessionBytes(changed);
            for (const PassRecord& pass : read.passes)
            {
                EXPECT_FALSE(pass.clock.empty());
                for (float reading : pass.clock)
                    EXPECT_TRUE(std::isfinite(reading) && reading >= 0.0f);
                for (const DigestRecord& digest : pass.digests)
                    EXPECT_EQ(digest.values.size(), read.header.digestGroups.size());
            }
        }
}
} // namespace
