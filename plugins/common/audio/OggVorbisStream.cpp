#include "plugins/common/audio/OggVorbisStream.h"

#include "foundation/FileStream.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <cstring>
#include <utility>

namespace
{
// Frames decoded in one go: about 23 ms at 44100 Hz.
constexpr int BlockFrames = 1024;

constexpr std::size_t PageHeaderBytes = 27;
constexpr std::uint8_t BeginsStream = 0x02;

struct PageWalk
{
    const std::vector<std::uint8_t>& file;
    std::size_t offset = 0;

    // The page at the offset, if it is one and its header is whole.
    bool AtPage() const
    {
        return offset + PageHeaderBytes <= file.size() &&
               std::memcmp(&file[offset], "OggS", 4) == 0 &&
               offset + PageHeaderBytes + file[offset + 26] <= file.size();
    }
    bool BeginsAStream() const { return (file[offset + 5] & BeginsStream) != 0; }
    void Next()
    {
        const std::size_t segments = file[offset + 26];
        std::size_t body = 0;
        for (std::size_t i = 0; i < segments; ++i)
            body += file[offset + PageHeaderBytes + i];
        offset += PageHeaderBytes + segments + body;
    }
};
} // namespace

COggVorbisStream::COggVorbisStream() = default;

COggVorbisStream::~COggVorbisStream()
{
    Close();
}

bool COggVorbisStream::OpenFile(const std::string& path, std::string& error)
{
    Close();
    CFileStream file;
    if (!file.Open(path.c_str(), OPEN_READ_SHARED))
    {
        error = "the file cannot be opened";
        return false;
    }
    const std::uint64_t size = file.GetSize();
    if (size > MaxFileBytes)
    {
        error = "the file is larger than " + std::to_string(MaxFileBytes >> 20) + " MiB";
        return false;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // A file that shrank while it was read ends where its bytes end.
    bytes.resize(bytes.empty() ? 0
                               : file.ReadBlock(bytes.data(), static_cast<unsigned>(bytes.size())));
    return Open(std::move(bytes), error);
}

bool COggVorbisStream::Open(std::vector<std::uint8_t> file, std::string& error)
{
    Close();
    if (file.size() > MaxFileBytes)
    {
        error = "the file is larger than " + std::to_string(MaxFileBytes >> 20) + " MiB";
        return false;
    }
    m_file = std::move(file);
    // A link begins with the pages that begin its streams. The pages are
    // walked as far as they are whole; whatever follows is the last link's.
    PageWalk walk{m_file};
    for (bool previousBegins = false; walk.AtPage(); walk.Next())
    {
        const bool begins = walk.BeginsAStream();
        if (begins && !previousBegins)
        {
            if (!m_links.empty())
                m_links.back().end = walk.offset;
            m_links.push_back(Link{walk.offset, m_file.size()});
        }
        previousBegins = begins;
    }
    if (m_links.empty())
        m_links.push_back(Link{0, m_file.size()});
    if (!OpenLink(0, error))
    {
        Close();
        return false;
    }
    m_ended = false;
    m_loop = false;
    m_decodedSinceStart = false;
    m_atStart = true;
    return true;
}

void COggVorbisStream::Close()
{
    if (m_vorbis != nullptr)
        stb_vorbis_close(m_vorbis);
    m_vorbis = nullptr;
    m_file.clear();
    m_links.clear();
    m_converter.Clear();
    m_ended = true;
}

bool COggVorbisStream::OpenLink(std::size_t link, std::string& error)
{
    if (m_vorbis != nullptr)
        stb_vorbis_close(m_vorbis);
    const Link& range = m_links[link];
    int failure = 0;
    m_vorbis = stb_vorbis_open_memory(m_file.data() + range.begin,
                                      static_cast<int>(range.end - range.begin), &failure, nullptr);
    m_link = link;
    if (m_vorbis == nullptr)
    {
        error = "it is no Ogg Vorbis file";
        return false;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(m_vorbis);
    // A chained file may change rate or channels from one link to the next;
    // the converter lets the last link's frames out first.
    if (info.sample_rate > CSampleConverter::MaxRate ||
        !m_converter.SetFormat(static_cast<int>(info.sample_rate), info.channels))
    {
        stb_vorbis_close(m_vorbis);
        m_vorbis = nullptr;
        error = "its sound cannot be converted";
        return false;
    }
    m_channels = info.channels;
    m_block.resize(static_cast<std::size_t>(BlockFrames) * static_cast<std::size_t>(m_channels));
    return true;
}

bool COggVorbisStream::Rewind()
{
    // The first link again: its decoder starts over where it is open, and is
    // made anew where another link's is.
    std::string ignored;
    m_atStart = m_vorbis != nullptr && m_link == 0 ? stb_vorbis_seek_start(m_vorbis) != 0
                                                   : OpenLink(0, ignored);
    return m_atStart;
}

bool COggVorbisStream::Restart(bool loop)
{
    if (!IsOpen())
        return false;
    m_converter.Clear();
    m_loop = loop;
    m_decodedSinceStart = false;
    // A piece still at its start needs no seek: seeking decodes its first
    // frame once more, on the caller's thread (the game's, at start-up).
    m_ended = !m_atStart && !Rewind();
    return !m_ended;
}

bool COggVorbisStream::DecodeSome()
{
    const int got =
        m_vorbis == nullptr
            ? 0
            : stb_vorbis_get_samples_short_interleaved(m_vorbis, m_channels, m_block.data(),
                                                       static_cast<int>(m_block.size()));
    m_atStart = false;
    if (got > 0)
    {
        m_decodedSinceStart = true;
        m_converter.Put(m_block.data(), got);
        return true;
    }
    // The link's end, or data it cannot decode: the next link, else the
    // beginning of a loop, unless the piece gave nothing at all since it
    // last started.
    std::string ignored;
    if (m_link + 1 < m_links.size() && OpenLink(m_link + 1, ignored))
        return true;
    if (m_loop && m_decodedSinceStart && Rewind())
    {
        m_decodedSinceStart = false;
        return true;
    }
    m_converter.Flush();
    return false;
}

int COggVorbisStream::Read(std::int16_t* samples, int frames)
{
    while (!m_ended && m_converter.Available() < frames)
        m_ended = !DecodeSome();
    return m_converter.Take(samples, frames);
}
