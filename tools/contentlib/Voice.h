#pragma once
// The one synthesiser behind the sound effects and the title music: a voice
// is an oscillator (or noise) with a pitch glide, an envelope and simple
// filters, rendered note by note into a mix buffer.

#include "tools/contentlib/SourceText.h"

#include <cstdint>
#include <vector>

enum class EWave
{
    Sine,
    Square,
    Triangle,
    Saw,
    Noise,
};

struct VoiceParams
{
    EWave wave = EWave::Sine;
    double duty = 0.5;         // square: part of the period spent high
    double freqStart = 440.0;  // Hz; for noise the rate of new random values (0: every sample)
    double freqEnd = 440.0;    // reached exponentially at the end of the held time
    std::vector<double> steps; // when set: frequencies taken in turn, each for stepTime
    double stepTime = 0.1;
    double vibratoRate = 0.0;  // Hz
    double vibratoDepth = 0.0; // semitones
    double volume = 1.0;
    double attack = 0.002;  // seconds of linear rise
    double decay = 0.0;     // exponential fall per second while the note sounds
    double release = 0.01;  // seconds of linear fall after the held time
    double length = 0.0;    // fixed held time (drums, effects); 0: the note's own
    double lowpass = 0.0;   // Hz, 0 = off; two one-pole stages
    double highpass = 0.0;  // Hz, 0 = off
    double pan = 0.0;       // -1 left .. 1 right
    std::uint32_t seed = 1; // noise generator start, so every build is the same
};

// Sets a voice's fields from key=value words (wave=square freq=110..220 ...);
// unknown keys and bad values fail the source.
void ApplyVoiceKeys(const CSourceText& source, const KeyValues& keys, VoiceParams& params);

// Float samples, mono or interleaved stereo. A wrapping buffer folds whatever
// sounds past its end back onto its start, so that it loops without a seam.
class CMixBuffer
{
public:
    CMixBuffer(int rate, int channels, std::size_t frames, bool wrap);

    int Rate() const { return m_rate; }
    int Channels() const { return m_channels; }
    std::size_t Frames() const { return m_frames; }
    const std::vector<float>& Samples() const { return m_samples; }

    // Adds one mono value at a frame, spread over the channels by pan.
    void Add(std::size_t frame, float value, double pan);
    // Scales everything so that the loudest sample reaches `peak`.
    void Normalise(double peak);
    // Samples as 16-bit PCM, clipped.
    std::vector<std::int16_t> ToPcm16() const;

private:
    int m_rate;
    int m_channels;
    std::size_t m_frames;
    bool m_wrap;
    std::vector<float> m_samples;
};

// Renders one note of the voice starting at `start` seconds, held for
// `held` seconds (the voice's own length when it has one), at `frequency`
// (0: the voice's own glide), with the loudness scaled by `velocity`.
void RenderNote(const VoiceParams& voice, CMixBuffer& mix, double start, double held,
                double frequency, double velocity);
