#pragma once
// The sound effects and the voices that play them, summed on the audio
// thread in the mixing format (44100 Hz, 16-bit, stereo) and handed to the
// shared mixer as one source. Any number of voices may sound at once; each
// plays one sound once or over and over. The main thread adds sounds and
// starts and stops voices; the audio thread mixes. One mutex keeps them
// apart, held only for list changes and one buffer's mixing.

#include "plugins/common/audio/AudioSource.h"

#include <cstdint>
#include <mutex>
#include <vector>

class CEffectVoices : public IAudioSource
{
public:
    CEffectVoices();
    // Room for this many voices before the list has to grow.
    void Reserve(int voices);

    // Samples interleaved left, right. Ids start at 1.
    int AddSound(std::vector<std::int16_t> samples);
    // Forgets every sound and voice.
    void Clear();

    // false for an id that names no sound.
    bool Play(int id);
    // A sound that loops already keeps its one voice.
    bool Loop(int id);
    // Ends every voice of the sound.
    bool Stop(int id);

    // 0..100; values outside are clamped. The scale is perceptual: the
    // signal is multiplied by (volume / 100) squared.
    void SetVolume(int volume);
    int GetVolume() const { return m_volume; }

    void Render(std::int16_t* samples, int frames) override;

private:
    struct Voice
    {
        int id;
        std::size_t position; // next sample
        bool loop;
    };

    bool Knows(int id) const { return id >= 1 && id <= static_cast<int>(m_sounds.size()); }

    std::mutex m_mutex;
    std::vector<std::vector<std::int16_t>> m_sounds;
    std::vector<Voice> m_voices;
    std::vector<std::int32_t> m_mix;
    int m_volume = 100;
    std::int32_t m_gain = 65536; // 16.16
};
