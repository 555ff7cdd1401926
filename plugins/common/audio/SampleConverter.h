#pragma once
// Turns a stream of 16-bit frames of any rate and channel count into the
// mixing format (44100 Hz, stereo) as it comes: a decoder puts in what it has,
// the mixer takes out what it needs. One channel goes to both sides; three to
// eight are folded into two in the order Vorbis gives them (more: the first
// two are used). Another rate is interpolated between the input frames
// (Catmull-Rom), continuing seamlessly from one piece to the next; 44100 Hz
// passes unchanged. Not thread-safe: its owner guards it.

#include "plugins/common/audio/AudioApi.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class KVX_AUDIO_API CSampleConverter
{
public:
    static constexpr int MaxChannels = 255;
    static constexpr int MaxRate = 384000;

    CSampleConverter();

    // Input of this rate and channel count from now on; what came before
    // comes out first, whole. False, changing nothing, for a rate outside
    // 1..MaxRate or a channel count outside 1..MaxChannels.
    bool SetFormat(int rate, int channels);
    int Channels() const { return m_channels; }

    void Put(const std::int16_t* samples, int frames);
    // The input ends here: its last frames come out too, and what is put in
    // next starts afresh.
    void Flush();
    // Drops everything held; the format stays.
    void Clear();

    // Frames ready to take.
    int Available() const;
    // Takes up to `frames` frames; how many it took.
    int Take(std::int16_t* samples, int frames);

private:
    struct Weights
    {
        float left;
        float right;
    };

    bool Resampling() const;
    // The mixing format, or one channel heard on both sides of it: copied,
    // nothing to weigh.
    void PassOn(const std::int16_t* samples, int frames);
    void Restart();
    void Resample();

    int m_rate = 0;
    int m_channels = 0;
    std::vector<Weights> m_weights; // one per input channel
    std::uint64_t m_step = 0;       // input frames per output frame, 32.32 fixed point
    std::uint64_t m_position = 0;   // in m_input, 32.32 fixed point
    std::vector<float> m_input;     // stereo frames still needed for interpolating
    std::vector<std::int16_t> m_output;
    std::size_t m_taken = 0; // samples of m_output already taken
};
