/*
 * Builds small WAV and Ogg Vorbis files for tests and reads back what SDL's disk audio driver
 * wrote. SetUp points SDL at a raw file in the test's folder, so it has to run before the audio
 * device is opened. WaitForPlayed polls the size of that file through PlayedFrames, while
 * PlayedStereo and Played decode its contents.
 */
#include "tests/plugins/AudioTestKit.h"

#include "tests/support/ChildProcess.h"

#include <SDL.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{
// Least significant byte first, whatever the host's byte order: 44100 (0xAC44) in 4 bytes becomes
// 44 AC 00 00. Negative samples arrive as two's complement, so -2 in 2 bytes becomes FE FF.
void PutLittleEndian(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Two channels of 2 bytes each.
constexpr std::size_t FrameBytes = 4;
} // namespace

void WriteWav(const std::string& path, int rate, int bits, int frames,
              const std::vector<int>& frame)
{
    const int channels = static_cast<int>(frame.size());
    const int bytesPerSample = bits / 8;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(frames * channels * bytesPerSample);
    std::string out = "RIFF";
    // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for
    // the data header make 36. 100 frames of 16-bit stereo are 400 data bytes, so 436 is written.
    PutLittleEndian(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    PutLittleEndian(out, 16, 4);
    PutLittleEndian(out, 1, 2); // PCM
    PutLittleEndian(out, static_cast<std::uint32_t>(channels), 2);
    PutLittleEndian(out, static_cast<std::uint32_t>(rate), 4);
    PutLittleEndian(out, static_cast<std::uint32_t>(rate * channels * bytesPerSample), 4);
    PutLittleEndian(out, static_cast<std::uint32_t>(channels * bytesPerSample), 2);
    PutLittleEndian(out, static_cast<std::uint32_t>(bits), 2);
    out += "data";
    PutLittleEndian(out, dataBytes, 4);
    for (int i = 0; i < frames; ++i)
        for (int value : frame)
            PutLittleEndian(out, static_cast<std::uint32_t>(value), bytesPerSample);
    std::ofstream(path, std::ios::binary) << out;
}

void WriteOgg(const std::string& path, int rate, int channels, double seconds, double hertz)
{
    vorbis_info info;
    vorbis_info_init(&info);
    ASSERT_EQ(vorbis_encode_init_vbr(&info, channels, rate, 0.5f), 0);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // The serial number is arbitrary, as the file holds a single logical stream.
    ogg_stream_init(&stream, 7);
    std::ofstream out(path, std::ios::binary);
    // Pageout gives a page only once enough packets have gathered; flush forces out what is left,
    // however short.
    auto writePages = [&](bool flush)
    {
        ogg_page page;
        while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page))
        {
            out.write(reinterpret_cast<const char*>(page.header), page.header_len);
            out.write(reinterpret_cast<const char*>(page.body), page.body_len);
        }
    };
    ogg_packet header, commentPacket, codebook;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebook);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codebook);
    // Vorbis wants audio to begin on a fresh page after the three headers, hence the flush here.
    writePages(true);

    const int frames = static_cast<int>(seconds * rate);
    // The whole tone is submitted at once, in one separate array per channel rather than
    // interleaved.
    float** buffer = vorbis_analysis_buffer(&dsp, frames);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            buffer[c][i] = static_cast<float>(0.5 * std::sin(2.0 * M_PI * hertz * i / rate));
    vorbis_analysis_wrote(&dsp, frames);
    vorbis_analysis_wrote(&dsp, 0); // the end, or the tail is lost
    ogg_packet packet;
    while (vorbis_analysis_blockout(&dsp, &block) == 1)
    {
        // No packet is taken here because the bitrate manager hands them out below.
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        while (vorbis_bitrate_flushpacket(&dsp, &packet))
        {
            ogg_stream_packetin(&stream, &packet);
            writePages(false);
        }
    }
    writePages(true);
    // The encoder state refers to info, so info is cleared last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
}

void DiskAudioTest::SetUp()
{
    m_output = m_folder.File("played.raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", m_output.c_str(), 1);
}

void DiskAudioTest::TearDown()
{
    // Later tests in the process get the dummy driver, not a file in this test's folder.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_DISKAUDIOFILE");
}

void DiskAudioTest::WaitForPlayed(double seconds)
{
    // Half a second is 22050 frames, or 88200 bytes in the file.
    const auto frames = static_cast<std::size_t>(seconds * AudioRate);
    ASSERT_TRUE(WaitUntil([&] { return PlayedFrames() >= frames; }, std::chrono::seconds(10)))
        << "the audio device did not play";
}

std::vector<std::array<int, 2>> DiskAudioTest::PlayedStereo() const
{
    std::ifstream in(m_output, std::ios::binary);
    std::vector<std::array<int, 2>> played;
    std::int16_t frame[2];
    // A frame only partly written ends the loop and is dropped.
    while (in.read(reinterpret_cast<char*>(frame), sizeof frame))
        played.push_back({frame[0], frame[1]});
    return played;
}

std::vector<int> DiskAudioTest::Played() const
{
    std::vector<int> left;
    for (const auto& [l, r] : PlayedStereo())
    {
        // A mismatch fails the test but the left channel is still collected.
        EXPECT_EQ(l, r);
        left.push_back(l);
    }
    return left;
}

std::size_t DiskAudioTest::PlayedFrames() const
{
    std::error_code error;
    // Until the file exists this reports an error rather than throwing, and counts as nothing
    // played.
    const std::uintmax_t bytes = std::filesystem::file_size(m_output, error);
    return error ? 0 : static_cast<std::size_t>(bytes / FrameBytes);
}
