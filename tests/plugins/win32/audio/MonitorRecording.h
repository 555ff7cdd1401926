#pragma once
// What the null sink played, recorded as it plays: the default capture
// device that the test's own pulseaudio server (with-null-sink) offers wine
// is the sink's monitor. 44100 Hz, 16-bit stereo, the mixing format, which
// the sink takes as it comes: what is recorded is what the mixer gave
// DirectSound, sample for sample, wherever it was not late.

#include "platform/win32/Windows.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

class MonitorRecording
{
public:
    // Starts recording; Started() says whether it did.
    MonitorRecording();
    ~MonitorRecording();
    MonitorRecording(const MonitorRecording&) = delete;
    MonitorRecording& operator=(const MonitorRecording&) = delete;

    bool Started() const { return m_device != nullptr; }
    // Waits until this many frames are recorded in all, ten seconds at most.
    bool WaitForFrames(std::size_t frames);
    // Ends the recording; what it holds stays.
    void Stop();
    // Everything recorded so far, left and right.
    const std::vector<std::array<int, 2>>& Frames();

private:
    // Takes what the next buffer holds.
    void TakeNext();
    // Takes every buffer that is full, and queues it again.
    void Collect();

    HWAVEIN m_device = nullptr;
    std::vector<std::vector<std::int16_t>> m_buffers;
    std::vector<WAVEHDR> m_headers;
    std::size_t m_next = 0; // the buffer that finishes next
    std::vector<std::array<int, 2>> m_frames;
};
