#pragma once
// WAV files as sound effects, read by our own code on every system: RIFF WAVE
// with PCM samples of 8 or 16 bits (WAVE_FORMAT_EXTENSIBLE holding PCM too),
// mono or stereo, at any rate, brought once, at loading, to the mixing format
// (44100 Hz, 16-bit, stereo) by the same CSampleConverter as the music; 16-bit
// PCM at the mixing rate (the game's own effects) is taken as it is. Every
// size and count the file gives is checked against the bytes it has: a data
// chunk cut short plays as far as it goes, in whole frames.

#include "plugins/common/audio/AudioApi.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace WaveLimits
{
// Longer sounds are refused: a sound effect is held whole, at the mixing
// rate, and a tiny file at a rate of a few hertz would claim gigabytes.
inline constexpr int MaxSeconds = 600;
} // namespace WaveLimits

// Decodes a whole WAV file held in memory into interleaved stereo frames at
// the mixing rate. False, with the reason in `error` and `samples` empty,
// when the bytes are no WAV file of that kind.
KVX_AUDIO_API bool DecodeWave(const std::uint8_t* data, std::size_t size,
                              std::vector<std::int16_t>& samples, std::string& error);

// The same for a file, read through the platform's file calls (paths may
// hold '\').
KVX_AUDIO_API bool LoadWave(const std::string& path, std::vector<std::int16_t>& samples,
                            std::string& error);
