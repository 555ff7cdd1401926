/*
 * Mixes all sounding effects into one stream of samples. Play and Loop append a voice, which is a
 * sound's id and a position in it; Render moves the positions on, sums the samples and drops the
 * voices that have finished. Ids are indexes into m_sounds plus one, so a voice must not outlive
 * the list it points into.
 */
#include "plugins/sfxdev/EffectVoices.h"

#include <algorithm>

namespace
{
// Frames mixed in one pass; a longer buffer takes several.
constexpr int MixFrames = 4096;
} // namespace

CEffectVoices::CEffectVoices()
{
    // Sized once for the largest pass, so Render does not allocate on the audio thread.
    m_mix.resize(static_cast<std::size_t>(MixFrames) * AudioFormat::Channels);
}

void CEffectVoices::Reserve(int voices)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A negative count cast to size_t would be huge and make reserve throw, hence the floor of 1.
    m_voices.reserve(static_cast<std::size_t>(std::max(voices, 1)));
}

int CEffectVoices::AddSound(std::vector<std::int16_t> samples)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sounds.push_back(std::move(samples));
    return static_cast<int>(m_sounds.size());
}

void CEffectVoices::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Both lists go under one lock: a voice left without its sound would make Render index past
    // the end of m_sounds.
    m_voices.clear();
    m_sounds.clear();
}

bool CEffectVoices::Play(int id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!Knows(id))
        return false;
    m_voices.push_back(Voice{id, 0, false});
    return true;
}

bool CEffectVoices::Loop(int id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!Knows(id))
        return false;
    // Only looping voices count, so a one-shot of the same sound does not keep the loop from
    // starting.
    const bool looping = std::any_of(m_voices.begin(), m_voices.end(),
                                     [id](const Voice& v) { return v.id == id && v.loop; });
    if (!looping)
        m_voices.push_back(Voice{id, 0, true});
    return true;
}

bool CEffectVoices::Stop(int id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!Knows(id))
        return false;
    m_voices.erase(std::remove_if(m_voices.begin(), m_voices.end(),
                                  [id](const Voice& v) { return v.id == id; }),
                   m_voices.end());
    return true;
}

void CEffectVoices::SetVolume(int volume)
{
    volume = std::clamp(volume, 0, 100);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_volume = volume;
    // A 16.16 factor: volume 50 gives 2500 * 65536 / 10000 = 16384, a quarter. The largest
    // product, 655360000 at volume 100, still fits in an int.
    m_gain = volume * volume * 65536 / 10000;
}

void CEffectVoices::Render(std::int16_t* samples, int frames)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    while (frames > 0)
    {
        // A request for 10000 frames is mixed in passes of 4096, 4096 and 1808.
        const int chunk = std::min(frames, MixFrames);
        const std::size_t count = static_cast<std::size_t>(chunk) * AudioFormat::Channels;
        std::fill_n(m_mix.begin(), count, 0);
        for (Voice& voice : m_voices)
        {
            const std::vector<std::int16_t>& sound = m_sounds[voice.id - 1];
            std::size_t i = 0;
            // A looping sound shorter than the pass goes round several times. An empty sound fails
            // the position test at once, so even when looped it cannot spin here.
            while (i < count && voice.position < sound.size())
            {
                const std::size_t run = std::min(count - i, sound.size() - voice.position);
                for (std::size_t k = 0; k < run; ++k)
                    m_mix[i + k] += sound[voice.position + k];
                i += run;
                voice.position += run;
                // A one-shot keeps its end position, by which the erase below recognises it.
                if (voice.position >= sound.size() && voice.loop)
                    voice.position = 0;
            }
        }
        m_voices.erase(std::remove_if(m_voices.begin(), m_voices.end(),
                                      [this](const Voice& v) {
                                          return !v.loop && v.position >= m_sounds[v.id - 1].size();
                                      }),
                       m_voices.end());
        for (std::size_t i = 0; i < count; ++i)
        {
            // Volume is applied to the sum before clamping: two samples of 30000 add up to 60000,
            // which clips to 32767 at full volume but becomes an unclipped 15000 at volume 50. The
            // product needs 64 bits.
            const std::int64_t value = static_cast<std::int64_t>(m_mix[i]) * m_gain >> 16;
            samples[i] = static_cast<std::int16_t>(std::clamp<std::int64_t>(value, -32768, 32767));
        }
        samples += count;
        frames -= chunk;
    }
}
