/*
 * Encodes a finished mix in memory, with libvorbisenc for the sound and libogg for the container.
 * EncodeOggVorbis sets up the encoder, writes the three header packets and then feeds the samples
 * in chunks. After each chunk Drain takes finished blocks through packets to pages, and AppendPage
 * copies those into the result. All encoder state is local to the call, so nothing carries over to
 * the next one.
 */
#include "tools/musicgen/OggEncoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace
{
// Any fixed number will do; Ogg only needs it unique within one file.
constexpr int StreamSerial = 0x416d6272;
// Bounds how much the encoder is handed at once: 10000 frames go in as 4096, 4096 and 1808.
constexpr std::size_t ChunkFrames = 4096;

// A page only points into memory the stream owns, so it must be copied before the next page is
// requested.
void AppendPage(const ogg_page& page, std::vector<unsigned char>& out)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// Moves every finished block through the encoder into pages.
void Drain(vorbis_dsp_state& dsp, vorbis_block& block, ogg_stream_state& stream,
           std::vector<unsigned char>& out)
{
    ogg_packet packet;
    ogg_page page;
    while (vorbis_analysis_blockout(&dsp, &block) == 1)
    {
        // With a null packet the block's output goes through the bitrate calls below, which hand
        // out the finished packets.
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        while (vorbis_bitrate_flushpacket(&dsp, &packet))
        {
            ogg_stream_packetin(&stream, &packet);
            while (ogg_stream_pageout(&stream, &page))
            {
                AppendPage(page, out);
            }
        }
    }
}
} // namespace

std::vector<unsigned char> EncodeOggVorbis(const CMixBuffer& mix, double quality,
                                           const std::string& title)
{
    std::vector<unsigned char> out;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, mix.Channels(), mix.Rate(), static_cast<float>(quality)))
    {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "TITLE", title.c_str());
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, StreamSerial);

    ogg_packet identification, comments, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &identification, &comments, &codebooks);
    ogg_stream_packetin(&stream, &identification);
    ogg_stream_packetin(&stream, &comments);
    ogg_stream_packetin(&stream, &codebooks);
    ogg_page page;
    // The headers stand on pages of their own, as players expect.
    while (ogg_stream_flush(&stream, &page))
    {
        AppendPage(page, out);
    }

    const std::vector<float>& samples = mix.Samples();
    const auto channels = static_cast<std::size_t>(mix.Channels());
    for (std::size_t first = 0; first < mix.Frames(); first += ChunkFrames)
    {
        const std::size_t count = std::min(ChunkFrames, mix.Frames() - first);
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
        for (std::size_t i = 0; i < count; ++i)
        {
            for (std::size_t c = 0; c < channels; ++c)
            {
                // The encoder wants one array per channel, while the mix is interleaved: in
                // stereo, frame 4106 of channel 1 is samples[8213].
                buffer[c][i] = samples[(first + i) * channels + c];
            }
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(count));
        Drain(dsp, block, stream, out);
    }
    // Without this last call the encoder keeps the tail of the music.
    vorbis_analysis_wrote(&dsp, 0);
    Drain(dsp, block, stream, out);
    // Pageout holds a page back until enough data has gathered; flushing forces out what is left.
    while (ogg_stream_flush(&stream, &page))
    {
        AppendPage(page, out);
    }

    // The block and dsp state refer to info, so info is cleared last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}
