/*
 * Holds one decoded music stream that the main thread swaps, restarts and closes while Render
 * pulls samples from it. A mutex covers the stream and its playing flag, while the gain is atomic
 * and needs no lock.
 */
#include "plugins/tuneplay/OggMusic.h"

#include "plugins/common/audio/OggVorbisStream.h"

#include <algorithm>

COggMusic::COggMusic() = default;

COggMusic::~COggMusic() = default;

bool COggMusic::Open(const std::string& path, std::string& error)
{
    // Read and opened outside the lock: the audio thread plays on meanwhile.
    auto stream = std::make_unique<COggVorbisStream>();
    if (!stream->OpenFile(path, error))
        return false;
    // Declared outside the locked block, so the old stream is destroyed only after the mutex is
    // released and Render does not wait for that.
    std::unique_ptr<COggVorbisStream> closing;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        closing = std::move(m_stream);
        m_stream = std::move(stream);
        m_playing = false;
    }
    return true;
}

bool COggMusic::Play(bool loop)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_playing = m_stream != nullptr && m_stream->Restart(loop);
    return m_playing;
}

void COggMusic::SetVolume(int volume)
{
    volume = std::clamp(volume, 0, 100);
    // Squaring makes the scale perceptual: 50 gives 16384, a quarter of full gain, and 100 gives
    // 65536, which leaves samples unchanged.
    m_gain = volume * volume * 65536 / 10000;
}

void COggMusic::Close()
{
    std::unique_ptr<COggVorbisStream> closing;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        closing = std::move(m_stream);
        m_playing = false;
    }
}

void COggMusic::Render(std::int16_t* samples, int frames)
{
    int got = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Once the piece ends, what is still in the converter plays out.
        if (m_playing)
            got = m_stream->Read(samples, frames);
    }
    const int count = got * AudioFormat::Channels;
    const std::int32_t gain = m_gain;
    // At full gain the product still fits 32 bits: even -32768 * 65536 is exactly the lowest int32
    // value.
    for (int i = 0; i < count; ++i)
        samples[i] = static_cast<std::int16_t>(samples[i] * gain >> 16);
    // Whatever the stream did not deliver becomes silence, the whole buffer when nothing is
    // playing.
    std::fill(samples + count, samples + frames * AudioFormat::Channels, 0);
}
