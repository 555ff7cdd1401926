#pragma once
// An Ogg Vorbis piece, decoded as it is played: the file is read whole
// through the platform's file calls (paths may hold '\'; the game's title
// theme is about half a megabyte), decoded a block at a time by stb_vorbis,
// the same decoder on every system, and brought to the mixing format by
// CSampleConverter. A chained file (links one after another, each with its
// own rate and channels) plays its links in order. A looping piece goes on
// from its first sample right after its last, the interpolation running on
// across the seam. Not thread-safe: its owner guards it.

#include "plugins/common/audio/AudioApi.h"
#include "plugins/common/audio/SampleConverter.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct stb_vorbis;

class KVX_AUDIO_API COggVorbisStream
{
public:
    // Larger files are refused: the file is held whole while it plays.
    static constexpr std::uint64_t MaxFileBytes = 256u << 20;

    COggVorbisStream();
    ~COggVorbisStream();
    COggVorbisStream(const COggVorbisStream&) = delete;
    COggVorbisStream& operator=(const COggVorbisStream&) = delete;

    // Reads the file and opens it; false, with the reason in `error`, when
    // it cannot be read or its first link is no Vorbis stream. What was open
    // before is closed either way.
    bool OpenFile(const std::string& path, std::string& error);
    // The same for a file's bytes.
    bool Open(std::vector<std::uint8_t> file, std::string& error);
    bool IsOpen() const { return !m_links.empty(); }

    // Back to the first sample of the first link, to be played once or over
    // and over. False when nothing is open.
    bool Restart(bool loop);
    // Up to `frames` frames in the mixing format; fewer only once a piece
    // that does not loop (or cannot be decoded further) has ended.
    int Read(std::int16_t* samples, int frames);

private:
    struct Link
    {
        std::size_t begin;
        std::size_t end;
    };

    void Close();
    // Opens the decoder on the link; false, with the reason, when it cannot.
    bool OpenLink(std::size_t link, std::string& error);
    // To the first sample of the first link.
    bool Rewind();
    // Decodes one block into the converter; false once nothing more comes.
    bool DecodeSome();

    std::vector<std::uint8_t> m_file;
    std::vector<Link> m_links;
    std::size_t m_link = 0;
    stb_vorbis* m_vorbis = nullptr;
    int m_channels = 0;
    std::vector<std::int16_t> m_block;
    CSampleConverter m_converter;
    bool m_loop = false;
    bool m_ended = false;
    // Whether anything was decoded since the piece (re)started: a piece that
    // gives nothing must not loop forever.
    bool m_decodedSinceStart = false;
    // Nothing read since the first link was opened or sought to its start.
    bool m_atStart = false;
};
