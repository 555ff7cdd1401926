/*
 * Records from the default wave input through a ring of buffers and appends what they hold to one
 * growing list of frames. No callback is used: full buffers are emptied only when WaitForFrames,
 * Frames or Stop is called. m_next is the ring's oldest buffer, and taking buffers strictly from
 * there keeps the frames in order.
 */
#include "tests/plugins/win32/audio/MonitorRecording.h"

#include "plugins/common/audio/AudioSource.h"
#include "tests/support/ChildProcess.h"

namespace
{
// Buffers of 50 ms, taken back and queued again as they fill: a recording
// may go on as long as a test waits for it.
constexpr std::size_t BufferFrames = AudioFormat::Rate / 20;
// Forty buffers of 50 ms hold two seconds, the longest a caller may go without collecting before
// sound is lost.
constexpr std::size_t Buffers = 40;
} // namespace

MonitorRecording::MonitorRecording()
{
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = AudioFormat::Channels;
    format.nSamplesPerSec = AudioFormat::Rate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = static_cast<WORD>(AudioFormat::Channels * 2);
    format.nAvgBytesPerSec = AudioFormat::Rate * format.nBlockAlign;
    if (waveInOpen(&m_device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR)
    {
        m_device = nullptr;
        return;
    }
    // Both lists get their final size before any buffer is queued, because the device keeps
    // pointers into them.
    m_buffers.assign(Buffers, std::vector<std::int16_t>(BufferFrames * AudioFormat::Channels));
    m_headers.assign(Buffers, WAVEHDR{});
    for (std::size_t i = 0; i < Buffers; ++i)
    {
        m_headers[i].lpData = reinterpret_cast<LPSTR>(m_buffers[i].data());
        m_headers[i].dwBufferLength = static_cast<DWORD>(m_buffers[i].size() * 2);
        waveInPrepareHeader(m_device, &m_headers[i], sizeof(WAVEHDR));
        waveInAddBuffer(m_device, &m_headers[i], sizeof(WAVEHDR));
    }
    waveInStart(m_device);
}

MonitorRecording::~MonitorRecording()
{
    Stop();
}

void MonitorRecording::TakeNext()
{
    WAVEHDR& header = m_headers[m_next];
    const std::int16_t* samples = m_buffers[m_next].data();
    // A stereo frame takes four bytes, so a full buffer of 8820 bytes gives 2205 frames.
    const DWORD frames = header.dwBytesRecorded / (2 * AudioFormat::Channels);
    for (DWORD i = 0; i < frames; ++i)
        m_frames.push_back({samples[2 * i], samples[2 * i + 1]});
    header.dwBytesRecorded = 0;
    m_next = (m_next + 1) % Buffers;
}

void MonitorRecording::Collect()
{
    // The device is tested first: if it failed to open, there are no headers to index.
    while (m_device != nullptr && (m_headers[m_next].dwFlags & WHDR_DONE) != 0)
    {
        WAVEHDR& header = m_headers[m_next];
        TakeNext();
        // Only the done mark is cleared; the header must stay marked as prepared to be queued
        // again.
        header.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
        waveInAddBuffer(m_device, &header, sizeof(WAVEHDR));
    }
}

bool MonitorRecording::WaitForFrames(std::size_t frames)
{
    return WaitUntil(
        [&]
        {
            Collect();
            return m_frames.size() >= frames;
        },
        std::chrono::seconds(10));
}

void MonitorRecording::Stop()
{
    if (m_device == nullptr)
        return;
    Collect();
    waveInStop(m_device);
    // Hands back every queued buffer, the one being filled with what it has.
    waveInReset(m_device);
    // Begins at m_next, so the oldest comes first. TakeNext moves m_next on, hence unpreparing
    // before it; buffers that recorded nothing add no frames.
    for (std::size_t i = 0; i < Buffers; ++i)
    {
        waveInUnprepareHeader(m_device, &m_headers[m_next], sizeof(WAVEHDR));
        TakeNext();
    }
    waveInClose(m_device);
    m_device = nullptr;
}

const std::vector<std::array<int, 2>>& MonitorRecording::Frames()
{
    Collect();
    return m_frames;
}
