#include "plugins/common/audio/SampleConverter.h"

#include "plugins/common/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float Half = 0.70710678f; // -3 dB: a channel heard on both sides, or from aside

// How much of each channel goes to the left and the right, for three to
// eight channels in Vorbis's order. The low-frequency channel is left out;
// what plays in stereo plays the others' bass anyway.
struct Share
{
    float left;
    float right;
};
constexpr Share Left{1, 0}, Right{0, 1}, Centre{Half, Half}, SideLeft{Half, 0}, SideRight{0, Half},
    LowFrequency{0, 0};
// clang-format off
const std::vector<Share> Folds[] = {
    {Left, Centre, Right},                                                // 3
    {Left, Right, SideLeft, SideRight},                                   // 4
    {Left, Centre, Right, SideLeft, SideRight},                           // 5
    {Left, Centre, Right, SideLeft, SideRight, LowFrequency},             // 5.1
    {Left, Centre, Right, SideLeft, SideRight, Centre, LowFrequency},     // 6.1
    {Left, Centre, Right, SideLeft, SideRight, SideLeft, SideRight, LowFrequency}, // 7.1
};
// clang-format on

std::int16_t ToSample(float value)
{
    return static_cast<std::int16_t>(std::clamp(std::lrint(value), -32768L, 32767L));
}

// Catmull-Rom between p1 and p2, t of the way.
float CatmullRom(float p0, float p1, float p2, float p3, float t)
{
    return p1 + 0.5f * t *
                    (p2 - p0 + t * (2 * p0 - 5 * p1 + 4 * p2 - p3 + t * (3 * (p1 - p2) + p3 - p0)));
}

constexpr int FixedShift = 32;
constexpr std::uint64_t One = std::uint64_t{1} << FixedShift;
} // namespace

CSampleConverter::CSampleConverter()
{
    SetFormat(AudioFormat::Rate, AudioFormat::Channels);
}

bool CSampleConverter::Resampling() const
{
    return m_rate != AudioFormat::Rate;
}

bool CSampleConverter::SetFormat(int rate, int channels)
{
    if (rate < 1 || rate > MaxRate || channels < 1 || channels > MaxChannels)
        return false;
    if (rate == m_rate && channels == m_channels)
        return true;
    if (m_channels != 0)
        Flush();
    m_rate = rate;
    m_channels = channels;
    m_step = (static_cast<std::uint64_t>(rate) << FixedShift) / AudioFormat::Rate;
    m_weights.assign(static_cast<std::size_t>(channels), Weights{0, 0});
    if (channels == 1)
        m_weights[0] = {1, 1};
    else if (channels == 2 || channels > 8)
        m_weights[0] = {1, 0}, m_weights[1] = {0, 1};
    else
    {
        // Each side's shares add up to one, so the fold never clips.
        const std::vector<Share>& fold = Folds[channels - 3];
        float left = 0, right = 0;
        for (const Share& share : fold)
            left += share.left, right += share.right;
        for (int c = 0; c < channels; ++c)
            m_weights[c] = {fold[c].left / left, fold[c].right / right};
    }
    Restart();
    return true;
}

void CSampleConverter::Restart()
{
    // One silent frame before the first: the interpolation looks one back.
    m_input.assign(AudioFormat::Channels, 0.0f);
    m_position = One;
}

void CSampleConverter::Put(const std::int16_t* samples, int frames)
{
    if (!Resampling() && m_channels <= AudioFormat::Channels)
    {
        PassOn(samples, frames);
        return;
    }
    for (int f = 0; f < frames; ++f, samples += m_channels)
    {
        float left = 0, right = 0;
        for (int c = 0; c < m_channels; ++c)
        {
            left += m_weights[c].left * samples[c];
            right += m_weights[c].right * samples[c];
        }
        if (Resampling())
        {
            m_input.push_back(left);
            m_input.push_back(right);
        }
        else
        {
            m_output.push_back(ToSample(left));
            m_output.push_back(ToSample(right));
        }
    }
    if (Resampling())
        Resample();
}

void CSampleConverter::PassOn(const std::int16_t* samples, int frames)
{
    const std::size_t old = m_output.size();
    m_output.resize(old + static_cast<std::size_t>(frames) * AudioFormat::Channels);
    std::int16_t* out = m_output.data() + old;
    if (m_channels == AudioFormat::Channels)
    {
        std::copy_n(samples, static_cast<std::size_t>(frames) * AudioFormat::Channels, out);
        return;
    }
    for (int f = 0; f < frames; ++f, out += AudioFormat::Channels)
        out[0] = out[1] = samples[f];
}

void CSampleConverter::Resample()
{
    constexpr std::size_t Stride = AudioFormat::Channels;
    const std::size_t frames = m_input.size() / Stride;
    // Each output frame needs the input frame before its position and the
    // two after it.
    while ((m_position >> FixedShift) + 2 < frames)
    {
        const std::size_t i = static_cast<std::size_t>(m_position >> FixedShift);
        const float t = static_cast<float>(m_position & (One - 1)) / static_cast<float>(One);
        for (std::size_t c = 0; c < Stride; ++c)
        {
            const float* p = &m_input[(i - 1) * Stride + c];
            m_output.push_back(
                ToSample(CatmullRom(p[0], p[Stride], p[2 * Stride], p[3 * Stride], t)));
        }
        m_position += m_step;
    }
    // Keep from the frame before the next position on.
    const std::size_t unneeded = std::min<std::size_t>((m_position >> FixedShift) - 1, frames);
    m_input.erase(m_input.begin(),
                  m_input.begin() + static_cast<std::ptrdiff_t>(unneeded * Stride));
    m_position -= static_cast<std::uint64_t>(unneeded) << FixedShift;
}

void CSampleConverter::Flush()
{
    if (!Resampling())
        return;
    // Silence after the last frame, for the frames that look ahead of it.
    m_input.resize(m_input.size() + 2 * AudioFormat::Channels, 0.0f);
    Resample();
    Restart();
}

void CSampleConverter::Clear()
{
    m_output.clear();
    m_taken = 0;
    Restart();
}

int CSampleConverter::Available() const
{
    return static_cast<int>((m_output.size() - m_taken) / AudioFormat::Channels);
}

int CSampleConverter::Take(std::int16_t* samples, int frames)
{
    const int taken = std::clamp(frames, 0, Available());
    const std::size_t count = static_cast<std::size_t>(taken) * AudioFormat::Channels;
    std::copy_n(m_output.begin() + static_cast<std::ptrdiff_t>(m_taken), count, samples);
    m_taken += count;
    // What is taken goes once it is the larger part, so the buffer neither
    // grows nor moves much.
    if (m_taken * 2 >= m_output.size())
    {
        m_output.erase(m_output.begin(), m_output.begin() + static_cast<std::ptrdiff_t>(m_taken));
        m_taken = 0;
    }
    return taken;
}
