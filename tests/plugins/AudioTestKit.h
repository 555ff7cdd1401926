#pragma once
// What the sound and music tests share: WAV and Ogg Vorbis files made on the
// spot, and SDL's disk audio driver, which writes what the device would have
// played to a file of raw samples (16-bit, stereo, 44100 Hz) for the tests to
// read back. Like SDL's dummy driver, and ALSA without a mixing device, it
// opens one output device only.

#include "tests/plugins/PluginTestKit.h"
#include "tests/support/TempFolder.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int AudioRate = 44100;

// A PCM WAV file whose every frame is `frame`, one sample per channel (8-bit
// files: unsigned).
void WriteWav(const std::string& path, int rate, int bits, int frames,
              const std::vector<int>& frame);
// An Ogg Vorbis file of a sine tone at half scale, made with libvorbisenc.
void WriteOgg(const std::string& path, int rate, int channels, double seconds, double hertz);

// Plays through the disk driver into a file of the test's own.
class DiskAudioTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Waits until the device has played at least this much in all; the
    // driver plays in real time.
    void WaitForPlayed(double seconds);
    // Everything played so far, left and right.
    std::vector<std::array<int, 2>> PlayedStereo() const;
    // Its left channel, where both channels carry the same.
    std::vector<int> Played() const;
    // Frames played so far.
    std::size_t PlayedFrames() const;

    TempFolder m_folder;
    PluginServices m_services;
    std::string m_output;
};
