#pragma once
// RIFF WAVE files of 16-bit PCM, the format the sound plug-in plays.

#include <cstdint>
#include <vector>

// The bytes of a canonical 44-byte-header WAV file holding `samples`
// (interleaved when channels is 2).
std::vector<unsigned char> EncodeWav(const std::vector<std::int16_t>& samples, int channels,
                                     int rate);
