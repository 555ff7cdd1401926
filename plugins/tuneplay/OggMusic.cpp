#include "plugins/tuneplay/OggMusic.h"

#include "plugins/common/audio/SampleConverter.h"

#include "platform/Files.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>

namespace
{
// libvorbisfile reads through these, so the file is opened like every other
// file of the program.
std::size_t ReadCallback(void* buffer, std::size_t size, std::size_t count, void* source)
{
    if (size == 0)
        return 0;
    DWORD read = 0;
    const std::size_t wanted = std::min<std::size_t>(size * count, 0x7FFFFFFF);
    if (!ReadFile(static_cast<HANDLE>(source), buffer, static_cast<DWORD>(wanted), &read, nullptr))
        return 0;
    return read / size;
}

int SeekCallback(void* source, ogg_int64_t offset, int whence)
{
    const DWORD method = whence == SEEK_CUR   ? FILE_CURRENT
                         : whence == SEEK_END ? FILE_END
                                              : FILE_BEGIN;
    LONG high = static_cast<LONG>(offset >> 32);
    const DWORD low = SetFilePointer(static_cast<HANDLE>(source),
                                     static_cast<LONG>(offset & 0xFFFFFFFF), &high, method);
    return low == INVALID_SET_FILE_POINTER && GetLastError() != 0 ? -1 : 0;
}

long TellCallback(void* source)
{
    LONG high = 0;
    const DWORD low = SetFilePointer(static_cast<HANDLE>(source), 0, &high, FILE_CURRENT);
    return static_cast<long>((static_cast<std::int64_t>(high) << 32) | low);
}

int CloseCallback(void* source)
{
    CloseHandle(static_cast<HANDLE>(source));
    return 0;
}

const ov_callbacks PlatformFileCallbacks{&ReadCallback, &SeekCallback, &CloseCallback,
                                         &TellCallback};

// Bytes decoded in one go: a few milliseconds of sound.
constexpr int DecodeBytes = 4096;
} // namespace

struct COggMusic::Track
{
    OggVorbis_File vorbis{};
    bool vorbisOpen = false;
    CSampleConverter converter;
    int link = -1;
    bool decodedSinceStart = false;
    std::int16_t buffer[DecodeBytes / sizeof(std::int16_t)];

    ~Track()
    {
        if (vorbisOpen)
            ov_clear(&vorbis); // closes the file through CloseCallback
    }

    // The converter takes the rate and channels of the link being decoded.
    bool Convert(const vorbis_info* info)
    {
        return info != nullptr && info->rate <= CSampleConverter::MaxRate &&
               converter.SetFormat(static_cast<int>(info->rate), info->channels);
    }
};

COggMusic::COggMusic() = default;

COggMusic::~COggMusic() = default;

bool COggMusic::Open(const std::string& path, std::string& error)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
    {
        error = "the file cannot be opened";
        return false;
    }
    auto track = std::make_unique<Track>();
    if (ov_open_callbacks(file, &track->vorbis, nullptr, 0, PlatformFileCallbacks) != 0)
    {
        // A failed open leaves the file to us.
        CloseHandle(file);
        error = "it is no Ogg Vorbis file";
        return false;
    }
    track->vorbisOpen = true;
    if (!track->Convert(ov_info(&track->vorbis, -1)))
    {
        error = "its sound cannot be converted";
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_track = std::move(track);
    m_playing = false;
    return true;
}

bool COggMusic::Play(bool loop)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A piece still at its start needs no seek: seeking sets the decoder up
    // at once, on the game's thread (at start-up, before the first frame),
    // where the first decode sets it up on the output's.
    if (m_track == nullptr ||
        (ov_pcm_tell(&m_track->vorbis) != 0 && ov_pcm_seek(&m_track->vorbis, 0) != 0))
        return false;
    m_track->converter.Clear();
    m_track->decodedSinceStart = false;
    m_playing = true;
    m_loop = loop;
    return true;
}

void COggMusic::SetVolume(int volume)
{
    volume = std::clamp(volume, 0, 100);
    m_gain = volume * volume * 65536 / 10000;
}

void COggMusic::Close()
{
    std::unique_ptr<Track> closing;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        closing = std::move(m_track);
        m_playing = false;
    }
}

bool COggMusic::DecodeSome(Track& track)
{
    int link = 0;
    const long got =
        ov_read(&track.vorbis, reinterpret_cast<char*>(track.buffer), DecodeBytes, 0, 2, 1, &link);
    if (got > 0)
    {
        track.decodedSinceStart = true;
        // A chained file may change rate or channels from one link to the next.
        if (link != track.link)
        {
            if (!track.Convert(ov_info(&track.vorbis, link)))
                return false;
            track.link = link;
        }
        const int frameBytes = track.converter.Channels() * static_cast<int>(sizeof(std::int16_t));
        track.converter.Put(track.buffer, static_cast<int>(got) / frameBytes);
        return true;
    }
    if (got == OV_HOLE)
        return true; // a gap in the data; decoding goes on after it
    // The end (or a broken stream): a loop starts over, unless the piece gave
    // nothing at all since the last start, which would loop forever.
    if (got == 0 && m_loop && track.decodedSinceStart && ov_pcm_seek(&track.vorbis, 0) == 0)
    {
        track.decodedSinceStart = false;
        return true;
    }
    track.converter.Flush();
    return false;
}

void COggMusic::Render(std::int16_t* samples, int frames)
{
    int got = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Once the piece ends, what is still in the converter plays out.
        if (m_track != nullptr)
        {
            while (m_playing && m_track->converter.Available() < frames)
                m_playing = DecodeSome(*m_track);
            got = m_track->converter.Take(samples, frames);
        }
    }
    const int count = got * AudioFormat::Channels;
    const std::int32_t gain = m_gain;
    for (int i = 0; i < count; ++i)
        samples[i] = static_cast<std::int16_t>(samples[i] * gain >> 16);
    std::fill(samples + count, samples + frames * AudioFormat::Channels, 0);
}
