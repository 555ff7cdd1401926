#pragma once
// WAV files as sound effects: read through the platform's file calls (paths
// may hold '\'), decoded by SDL (PCM of 8 or 16 bits, mono or stereo, any
// rate, and the other encodings SDL knows), and converted once, at loading, to
// the mixing format (44100 Hz, 16-bit, stereo). 16-bit PCM at the mixing rate
// (the game's own effects) needs no converter: it is taken as it is.

#include <cstdint>
#include <string>
#include <vector>

// false, with the reason in `error`, when the file is missing or no WAV.
bool LoadWave(const std::string& path, std::vector<std::int16_t>& samples, std::string& error);
