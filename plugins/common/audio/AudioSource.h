#pragma once
// The one format everything is mixed in, whatever the hardware wants (the
// output's backend converts for it), and what feeds the mix.

#include <cstdint>

namespace AudioFormat
{
inline constexpr int Rate = 44100;
// Interleaved left, right; signed 16-bit samples.
inline constexpr int Channels = 2;
} // namespace AudioFormat

class IAudioSource
{
public:
    virtual ~IAudioSource() = default;
    // Fills `frames` frames (Channels x frames samples) in the format above.
    // Called on the output's thread: a source guards its own state.
    virtual void Render(std::int16_t* samples, int frames) = 0;
};
