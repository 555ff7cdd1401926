// The Ogg Vorbis stream on its own: a chained file plays link after link and
// loops back to its first, a file that is no Vorbis is refused and one cut
// short plays what it holds, and the title theme decodes to the frames
// libvorbisfile gives, within one step of a sample.

#include "plugins/common/audio/OggVorbisStream.h"
#include "tests/plugins/AudioTestKit.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace
{
std::vector<std::uint8_t> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Reads until the piece ends, or `most` frames.
std::vector<std::int16_t> ReadAll(COggVorbisStream& stream, std::size_t most = 10 * AudioRate)
{
    std::vector<std::int16_t> all;
    std::int16_t block[2 * 1000];
    for (int got; all.size() / 2 < most &&
                  (got = stream.Read(block, static_cast<int>(std::min<std::size_t>(
                                                1000, most - all.size() / 2)))) > 0;)
        all.insert(all.end(), block, block + 2 * got);
    return all;
}

// Sign changes of the left channel in frames [from, to).
int Crossings(const std::vector<std::int16_t>& stereo, std::size_t from, std::size_t to)
{
    int crossings = 0;
    for (std::size_t f = from + 1; f < to && 2 * f < stereo.size(); ++f)
        crossings += (stereo[2 * f - 2] < 0) != (stereo[2 * f] < 0);
    return crossings;
}

class OggVorbisStreamTest : public testing::Test
{
protected:
    // Two links: a quarter of a second of 441 Hz, 22050 Hz mono, then as
    // long at 882 Hz, 44100 Hz stereo.
    std::vector<std::uint8_t> Chained()
    {
        WriteOgg(m_folder.File("low.ogg"), 22050, 1, 0.25, 441.0);
        WriteOgg(m_folder.File("high.ogg"), 44100, 2, 0.25, 882.0);
        std::vector<std::uint8_t> file = FileBytes(m_folder.File("low.ogg"));
        const std::vector<std::uint8_t> high = FileBytes(m_folder.File("high.ogg"));
        file.insert(file.end(), high.begin(), high.end());
        return file;
    }

    TempFolder m_folder;
    std::string m_error;
};

TEST_F(OggVorbisStreamTest, AChainedFilePlaysLinkAfterLinkAndLoopsBackToTheFirst)
{
    COggVorbisStream stream;
    ASSERT_TRUE(stream.Open(Chained(), m_error)) << m_error;
    const std::vector<std::int16_t> once = ReadAll(stream);
    constexpr std::size_t Quarter = AudioRate / 4;
    EXPECT_NEAR(static_cast<double>(once.size() / 2), 2.0 * Quarter, 4.0);
    // 441 Hz crosses zero 882 times a second, 882 Hz twice as often.
    EXPECT_NEAR(Crossings(once, 0, Quarter), 220, 3);
    EXPECT_NEAR(Crossings(once, Quarter, 2 * Quarter), 441, 3);

    ASSERT_TRUE(stream.Restart(true));
    const std::vector<std::int16_t> looped = ReadAll(stream, 6 * Quarter);
    ASSERT_EQ(looped.size(), 2 * 6 * Quarter);
    for (std::size_t pass = 0; pass < 3; ++pass)
    {
        const std::size_t start = static_cast<std::size_t>(once.size() / 2) * pass;
        EXPECT_NEAR(Crossings(looped, start + 100, start + Quarter - 100), 216, 3) << pass;
        EXPECT_NEAR(Crossings(looped, start + Quarter + 100, start + 2 * Quarter - 100), 433, 3)
            << pass;
    }
}

TEST_F(OggVorbisStreamTest, WhatIsNoVorbisIsRefusedAndAFileCutShortPlaysWhatItHolds)
{
    COggVorbisStream stream;
    EXPECT_FALSE(stream.OpenFile(m_folder.File("missing.ogg"), m_error));
    EXPECT_EQ(m_error, "the file cannot be opened");
    for (const std::string& bytes :
         {std::string(), std::string("OggS? no"), std::string("RIFF\x24\x00\x00\x00WAVEfmt ", 16)})
    {
        EXPECT_FALSE(stream.Open(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), m_error))
            << bytes;
        EXPECT_EQ(m_error, "it is no Ogg Vorbis file") << bytes;
        EXPECT_FALSE(stream.IsOpen());
        EXPECT_FALSE(stream.Restart(false));
        EXPECT_EQ(ReadAll(stream).size(), 0u);
    }

    // The first half of four seconds' file: some seconds of sound, then the
    // end.
    WriteOgg(m_folder.File("tone.ogg"), 44100, 2, 4.0, 441.0);
    std::vector<std::uint8_t> cut = FileBytes(m_folder.File("tone.ogg"));
    cut.resize(cut.size() / 2);
    ASSERT_TRUE(stream.Open(cut, m_error)) << m_error;
    const std::size_t frames = ReadAll(stream).size() / 2;
    EXPECT_GT(frames, AudioRate);
    EXPECT_LT(frames, AudioRate * 3);

    // A second link of nothing but the page that begins it: the first plays
    // and the piece ends, also when it loops.
    std::vector<std::uint8_t> broken = FileBytes(m_folder.File("tone.ogg"));
    const std::vector<std::uint8_t> header(broken.begin(), broken.begin() + 58);
    broken.insert(broken.end(), header.begin(), header.end());
    ASSERT_TRUE(stream.Open(broken, m_error)) << m_error;
    EXPECT_NEAR(static_cast<double>(ReadAll(stream).size() / 2), 4.0 * AudioRate, 4.0);
    ASSERT_TRUE(stream.Restart(true));
    EXPECT_EQ(ReadAll(stream, 9 * AudioRate).size() / 2, 9u * AudioRate);
}

// The reason the music is decoded by stb_vorbis on Linux too: it gives the
// game's own music as libvorbisfile does.
TEST(OggVorbisStream, TheTitleThemeDecodesAsLibvorbisfileDecodesIt)
{
    const std::string path = std::string(KORVEX_PROGRAM_DIR) + "/sounds/TitleTheme.ogg";
    COggVorbisStream stream;
    std::string error;
    ASSERT_TRUE(stream.OpenFile(path, error)) << error;
    const std::vector<std::int16_t> ours = ReadAll(stream, 60 * AudioRate);

    OggVorbis_File file;
    ASSERT_EQ(ov_fopen(path.c_str(), &file), 0);
    ASSERT_EQ(ov_info(&file, -1)->rate, AudioRate);
    ASSERT_EQ(ov_info(&file, -1)->channels, 2);
    std::vector<std::int16_t> theirs;
    char buffer[4096];
    int link = 0;
    for (long got; (got = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &link)) > 0;)
    {
        const auto* samples = reinterpret_cast<const std::int16_t*>(buffer);
        theirs.insert(theirs.end(), samples, samples + got / 2);
    }
    ov_clear(&file);

    ASSERT_EQ(ours.size(), theirs.size());
    int most = 0;
    for (std::size_t i = 0; i < ours.size(); ++i)
        most = std::max(most, std::abs(ours[i] - theirs[i]));
    EXPECT_LE(most, 1);
}
} // namespace
