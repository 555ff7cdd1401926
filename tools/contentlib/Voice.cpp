/*
 * Turns key=value words into voice settings and renders such a voice, sample by sample, into a mix
 * buffer. ApplyVoiceKeys fills and range-checks a VoiceParams, and the rendering relies on those
 * checks, for example when it divides by the step time. For each sample RenderNote asks
 * FrequencyAt for the pitch, takes a value from Oscillate or CNoise, filters it, scales it by
 * Envelope and adds it to the CMixBuffer. Notes accumulate there, so Normalise belongs after the
 * last note and before ToPcm16, which clips.
 */
#include "tools/contentlib/Voice.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double Pi = 3.14159265358979323846;

// Expects phase in [0, 1), counted in periods, and returns a value in -1 .. 1. Noise yields 0 here
// because RenderNote draws its values from CNoise instead.
double Oscillate(EWave wave, double phase, double duty)
{
    switch (wave)
    {
    case EWave::Sine:
        return std::sin(2.0 * Pi * phase);
    case EWave::Square:
        return phase < duty ? 1.0 : -1.0;
    case EWave::Triangle:
        // Rises from -1 at phase 0 to 1 at phase 0.5, then falls back: phase 0.75 gives 0.
        return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
    case EWave::Saw:
        return 2.0 * phase - 1.0;
    case EWave::Noise:
        break;
    }
    return 0.0;
}

// A small linear congruential generator: the same seed gives the same noise
// on every machine, which the build's byte-for-byte repeatability needs.
class CNoise
{
public:
    explicit CNoise(std::uint32_t seed) : m_state(seed) {}
    double Next()
    {
        // Unsigned arithmetic wraps modulo 2^32, which is the generator's modulus.
        m_state = m_state * 1664525u + 1013904223u;
        // The upper 24 bits, 0 .. 16777215, map to -1 up to just below 1. The low bits of such a
        // generator repeat after short periods, so they are dropped.
        return static_cast<double>(m_state >> 8) / 8388608.0 - 1.0;
    }

private:
    std::uint32_t m_state;
};

// One-pole low-pass filter that carries its state from sample to sample, so each stage of each
// note needs its own object. A cutoff of 0 or less gives factor 1, which passes the input through
// unchanged.
class COnePole
{
public:
    COnePole(double cutoff, int rate)
        : m_factor(cutoff > 0 ? 1.0 - std::exp(-2.0 * Pi * cutoff / rate) : 1.0)
    {
    }
    double Low(double x)
    {
        // Moves the state a fixed part of the way to the input; a 1000 Hz cutoff at 44100 Hz gives
        // a factor of about 0.133.
        m_state += m_factor * (x - m_state);
        return m_state;
    }

private:
    double m_factor;
    double m_state = 0.0;
};

// Loudness factor at t seconds into the note: attack, decay and release are multiplied together. A
// note let go during its attack therefore goes on rising by the attack factor while the release
// pulls it down.
double Envelope(const VoiceParams& voice, double t, double held)
{
    double level = voice.attack > 0 && t < voice.attack ? t / voice.attack : 1.0;
    if (voice.decay > 0)
    {
        // Decay counts from the start of the note, not from the end of the attack.
        level *= std::exp(-voice.decay * t);
    }
    if (t > held)
    {
        // With held 0.5 and release 0.01, t = 0.505 gives a factor of 0.5. Without a release the
        // note is cut to 0, which also avoids dividing by zero.
        level *= voice.release > 0 ? std::max(0.0, 1.0 - (t - held) / voice.release) : 0.0;
    }
    return level;
}

// A positive frequency from the caller overrides both the steps and the glide; vibrato applies in
// every case.
double FrequencyAt(const VoiceParams& voice, double t, double held, double frequency)
{
    double f = frequency;
    if (f <= 0)
    {
        if (!voice.steps.empty())
        {
            // The steps repeat for as long as the note sounds: with three steps of 0.1 s, t = 0.35
            // gives index 3 and so the first step again.
            const auto index = static_cast<std::size_t>(t / voice.stepTime);
            f = voice.steps[index % voice.steps.size()];
        }
        else if (voice.freqStart > 0 && voice.freqEnd > 0 && held > 0)
        {
            // Capped at 1, so the release tail stays at the end frequency.
            const double along = std::min(t / held, 1.0);
            // Equal times cover equal musical intervals: 200..100 passes about 141.4 Hz halfway,
            // not 150.
            f = voice.freqStart * std::pow(voice.freqEnd / voice.freqStart, along);
        }
        else
        {
            f = voice.freqStart;
        }
    }
    if (voice.vibratoDepth > 0)
    {
        // Twelve semitones double the frequency, so a depth of 1 swings between about 0.944 and
        // 1.059 times f.
        f *= std::pow(2.0, voice.vibratoDepth / 12.0 * std::sin(2.0 * Pi * voice.vibratoRate * t));
    }
    return f;
}

EWave WaveNamed(const CSourceText& source, const std::string& name)
{
    static const std::pair<const char*, EWave> names[] = {
        {"sine", EWave::Sine}, {"square", EWave::Square}, {"triangle", EWave::Triangle},
        {"saw", EWave::Saw},   {"noise", EWave::Noise},
    };
    for (const auto& [text, wave] : names)
    {
        if (name == text)
        {
            return wave;
        }
    }
    // Fail never returns, so this path needs no return value.
    source.Fail("unknown wave '" + name + "'");
}

// Returns one part more than there are separators, empty parts included, so the result always has
// a front and a back.
std::vector<std::string> SplitOn(const std::string& text, const std::string& separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = text.find(separator, start)) != std::string::npos;)
    {
        parts.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    parts.push_back(text.substr(start));
    return parts;
}
} // namespace

// Changes only the fields that are named, so params may arrive holding defaults; when a key is
// repeated, the last one wins.
void ApplyVoiceKeys(const CSourceText& source, const KeyValues& keys, VoiceParams& params)
{
    for (const auto& keyValue : keys)
    {
        // Named references rather than a structured binding: C++17 lets no lambda capture one.
        const std::string& key = keyValue.first;
        const std::string& value = keyValue.second;
        if (key == "wave")
        {
            params.wave = WaveNamed(source, value);
        }
        else if (key == "freq")
        {
            // "440" or "440..220" (a glide over the held time).
            const auto ends = SplitOn(value, "..");
            if (ends.size() > 2)
            {
                source.Fail("freq is one frequency or two joined by '..'");
            }
            params.freqStart = source.ToNumber(ends.front());
            // A single frequency is both front and back, which makes the glide constant.
            params.freqEnd = source.ToNumber(ends.back());
        }
        else if (key == "steps")
        {
            // A new list replaces the steps already in params instead of extending them.
            params.steps.clear();
            for (const auto& part : SplitOn(value, ","))
            {
                params.steps.push_back(source.ToNumber(part));
            }
        }
        else if (key == "vibrato")
        {
            // rate:depth, depth in semitones.
            const auto parts = SplitOn(value, ":");
            if (parts.size() != 2)
            {
                source.Fail("vibrato is rate:depth");
            }
            params.vibratoRate = source.ToNumber(parts[0]);
            params.vibratoDepth = source.ToNumber(parts[1]);
        }
        else if (key == "seed")
        {
            params.seed = static_cast<std::uint32_t>(source.ToInt(value));
        }
        else
        {
            // Keys whose value is one plain number map straight to their field; a further key of
            // that kind needs only an entry here.
            static const std::pair<const char*, double VoiceParams::*> numbers[] = {
                {"duty", &VoiceParams::duty},         {"step", &VoiceParams::stepTime},
                {"vol", &VoiceParams::volume},        {"attack", &VoiceParams::attack},
                {"decay", &VoiceParams::decay},       {"release", &VoiceParams::release},
                {"len", &VoiceParams::length},        {"lowpass", &VoiceParams::lowpass},
                {"highpass", &VoiceParams::highpass}, {"pan", &VoiceParams::pan},
            };
            const auto found = std::find_if(std::begin(numbers), std::end(numbers),
                                            [&](const auto& entry) { return key == entry.first; });
            if (found == std::end(numbers))
            {
                source.Fail("unknown key '" + key + "'");
            }
            params.*(found->second) = source.ToNumber(value);
        }
    }
    // Checked after all keys, so values already in params are covered too. FrequencyAt divides by
    // stepTime, which must not be 0.
    if (params.stepTime <= 0 || params.duty <= 0 || params.duty >= 1 || params.attack < 0 ||
        params.release < 0 || params.decay < 0 || params.length < 0)
    {
        source.Fail("step, duty, attack, release, decay or len out of range");
    }
}

CMixBuffer::CMixBuffer(int rate, int channels, std::size_t frames, bool wrap)
    : m_rate(rate), m_channels(channels), m_frames(frames), m_wrap(wrap),
      m_samples(frames * static_cast<std::size_t>(channels), 0.0f)
{
}

void CMixBuffer::Add(std::size_t frame, float value, double pan)
{
    // An empty buffer has to be caught first, since the modulo below would divide by zero. Without
    // wrapping, frames past the end are dropped.
    if (m_frames == 0 || (frame >= m_frames && !m_wrap))
    {
        return;
    }
    // In a wrapping buffer of 100 frames, frame 105 lands on frame 5; in stereo its left sample is
    // at index 10.
    const std::size_t at = (frame % m_frames) * static_cast<std::size_t>(m_channels);
    if (m_channels == 1)
    {
        m_samples[at] += value;
        return;
    }
    // Constant-power panning keeps a voice equally loud wherever it stands.
    const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * Pi / 4.0;
    // The factor sqrt(2) makes a centred voice reach both channels at its full value, as in mono;
    // hard left gives 1.41 times the value on the left and 0 on the right.
    m_samples[at] += static_cast<float>(value * std::cos(angle) * std::sqrt(2.0));
    m_samples[at + 1] += static_cast<float>(value * std::sin(angle) * std::sqrt(2.0));
}

void CMixBuffer::Normalise(double peak)
{
    float loudest = 0.0f;
    for (float sample : m_samples)
    {
        loudest = std::max(loudest, std::fabs(sample));
    }
    // A silent buffer has no loudest sample to divide by and stays as it is.
    if (loudest > 0.0f)
    {
        const auto scale = static_cast<float>(peak / loudest);
        for (float& sample : m_samples)
        {
            sample *= scale;
        }
    }
}

std::vector<std::int16_t> CMixBuffer::ToPcm16() const
{
    std::vector<std::int16_t> pcm(m_samples.size());
    for (std::size_t i = 0; i < m_samples.size(); ++i)
    {
        // Clamping comes before the conversion, because a larger value would not fit in 16 bits.
        const float clipped = std::clamp(m_samples[i], -1.0f, 1.0f);
        pcm[i] = static_cast<std::int16_t>(std::lround(clipped * 32767.0f));
    }
    return pcm;
}

void RenderNote(const VoiceParams& voice, CMixBuffer& mix, double start, double held,
                double frequency, double velocity)
{
    if (voice.length > 0)
    {
        // The voice's own length replaces the caller's held time for the envelope and the glide as
        // well as for the sample count.
        held = voice.length;
    }
    const int rate = mix.Rate();
    const auto first = static_cast<std::size_t>(std::llround(start * rate));
    const auto count = static_cast<std::size_t>(std::llround((held + voice.release) * rate));
    // Seeded afresh for each note, so repeated notes of a voice get the same noise.
    CNoise noise(voice.seed);
    COnePole low1(voice.lowpass, rate), low2(voice.lowpass, rate);
    COnePole high1(voice.highpass, rate), high2(voice.highpass, rate);
    double phase = 0.0;
    double noiseValue = noise.Next();
    for (std::size_t i = 0; i < count; ++i)
    {
        const double t = static_cast<double>(i) / rate;
        const double f = FrequencyAt(voice, t, held, frequency);
        double value;
        if (voice.wave == EWave::Noise)
        {
            // Noise with a frequency holds each random value for one period,
            // which gives the pitched hiss of old sound chips.
            if (f <= 0 || phase + f / rate >= 1.0)
            {
                noiseValue = noise.Next();
            }
            value = noiseValue;
        }
        else
        {
            value = Oscillate(voice.wave, phase, voice.duty);
        }
        // Adding up the phase, rather than computing it from t, keeps the wave continuous while
        // the frequency changes.
        phase += f / rate;
        phase -= std::floor(phase);
        if (voice.lowpass > 0)
        {
            value = low2.Low(low1.Low(value));
        }
        if (voice.highpass > 0)
        {
            // Taking away the low part leaves the high part; the second stage works on the result
            // of the first.
            value -= high1.Low(value);
            value -= high2.Low(value);
        }
        const double level = Envelope(voice, t, held) * voice.volume * velocity;
        mix.Add(first + i, static_cast<float>(value * level), voice.pan);
    }
}
