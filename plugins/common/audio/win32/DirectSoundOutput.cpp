#include "plugins/common/audio/win32/DirectSoundOutput.h"

#include "foundation/Log.h"

#include <dsound.h>
#include <mmreg.h>
#include <objbase.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// The ring: eight segments (of 512 frames, 93 ms in all).
constexpr std::uint32_t Segments = 8;
// Written beyond the device's write cursor: two segments at first, one more
// each time the thread was late, up to what the ring holds.
constexpr std::uint32_t FirstLead = 2;
constexpr std::uint32_t MostLead = Segments - 2;
// How often a device that went away is looked for again.
constexpr DWORD ReopenIntervalMs = 250;
constexpr std::size_t BytesPerFrame = sizeof(std::int16_t) * AudioFormat::Channels;

std::string Failed(const char* call, HRESULT result)
{
    char text[96];
    std::snprintf(text, sizeof text, "%s failed (0x%08lX)", call,
                  static_cast<unsigned long>(result));
    return text;
}

WAVEFORMATEX MixingFormat()
{
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = AudioFormat::Channels;
    format.nSamplesPerSec = AudioFormat::Rate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = static_cast<WORD>(BytesPerFrame);
    format.nAvgBytesPerSec = AudioFormat::Rate * static_cast<DWORD>(BytesPerFrame);
    return format;
}

// Older systems mix everything into the primary buffer's format (22050 Hz,
// 8-bit by default); newer ones ignore it. Where it cannot be set, the
// system converts.
void SetPrimaryFormat(IDirectSound8* sound)
{
    DSBUFFERDESC description{};
    description.dwSize = sizeof description;
    description.dwFlags = DSBCAPS_PRIMARYBUFFER;
    IDirectSoundBuffer* primary = nullptr;
    if (FAILED(sound->CreateSoundBuffer(&description, &primary, nullptr)))
        return;
    const WAVEFORMATEX format = MixingFormat();
    primary->SetFormat(&format);
    primary->Release();
}
} // namespace

std::unique_ptr<IAudioOutput> OpenAudioOutput(IAudioSource& source, int bufferFrames,
                                              const char* who)
{
    auto output = std::make_unique<CDirectSoundOutput>();
    if (!output->Open(source, bufferFrames, who))
        return nullptr;
    return output;
}

bool CDirectSoundOutput::Open(IAudioSource& source, int bufferFrames, const char* who)
{
    Close();
    m_source = &source;
    m_segmentFrames = bufferFrames;
    m_segment.assign(static_cast<std::size_t>(bufferFrames) * AudioFormat::Channels, 0);
    m_segmentBytes = static_cast<std::uint32_t>(bufferFrames * BytesPerFrame);
    m_bufferBytes = m_segmentBytes * Segments;
    m_stopEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_notifyEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    m_startedEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_thread = m_stopEvent != nullptr && m_notifyEvent != nullptr && m_startedEvent != nullptr
                   ? CreateThread(nullptr, 0, &CDirectSoundOutput::ThreadMain, this, 0, nullptr)
                   : nullptr;
    if (m_thread == nullptr)
    {
        LogWarning("%s: no audio device could be opened: its thread did not start", who);
        Close();
        return false;
    }
    // Above the game's own thread, as audio threads are: a segment that
    // comes late is heard.
    SetThreadPriority(m_thread, THREAD_PRIORITY_TIME_CRITICAL);
    WaitForSingleObject(m_startedEvent, INFINITE);
    if (!m_started)
    {
        LogWarning("%s: no audio device could be opened: %s", who, m_startError.c_str());
        Close();
        return false;
    }
    return true;
}

void CDirectSoundOutput::Close()
{
    if (m_thread != nullptr)
    {
        SetEvent(m_stopEvent);
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
    }
    m_thread = nullptr;
    for (HANDLE* event : {&m_stopEvent, &m_notifyEvent, &m_startedEvent})
    {
        if (*event != nullptr)
            CloseHandle(*event);
        *event = nullptr;
    }
    m_source = nullptr;
    m_started = false;
}

DWORD WINAPI CDirectSoundOutput::ThreadMain(LPVOID self)
{
    static_cast<CDirectSoundOutput*>(self)->Run();
    return 0;
}

void CDirectSoundOutput::Run()
{
    // DirectSound reaches the system's audio engine through COM.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    m_started = Start(m_startError);
    SetEvent(m_startedEvent);
    const HANDLE events[] = {m_stopEvent, m_notifyEvent};
    const DWORD segmentMs = std::max<DWORD>(1, m_segmentFrames * 1000 / AudioFormat::Rate);
    while (m_started && WaitForMultipleObjects(2, events, FALSE, segmentMs) != WAIT_OBJECT_0)
    {
        if (Fill())
            continue;
        Stop();
        WaitToReopen();
    }
    Stop();
    if (SUCCEEDED(com))
        CoUninitialize();
}

bool CDirectSoundOutput::Start(std::string& error)
{
    HRESULT result = DirectSoundCreate8(nullptr, &m_sound, nullptr);
    if (FAILED(result))
    {
        m_sound = nullptr;
        error = Failed("DirectSoundCreate8", result);
        return false;
    }
    // The desktop's window and global focus: the one output serves both
    // plug-ins, whatever window the program has, and plays on while the game
    // is in the background, as it does elsewhere.
    result = m_sound->SetCooperativeLevel(GetDesktopWindow(), DSSCL_PRIORITY);
    if (FAILED(result))
    {
        error = Failed("SetCooperativeLevel", result);
        Stop();
        return false;
    }
    SetPrimaryFormat(m_sound);
    WAVEFORMATEX format = MixingFormat();
    DSBUFFERDESC description{};
    description.dwSize = sizeof description;
    description.dwFlags =
        DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_GLOBALFOCUS | DSBCAPS_CTRLPOSITIONNOTIFY;
    description.dwBufferBytes = m_bufferBytes;
    description.lpwfxFormat = &format;
    result = m_sound->CreateSoundBuffer(&description, &m_buffer, nullptr);
    if (FAILED(result))
    {
        m_buffer = nullptr;
        error = Failed("CreateSoundBuffer", result);
        Stop();
        return false;
    }
    // Without notifications the thread wakes by its timeout alone.
    IDirectSoundNotify* notify = nullptr;
    if (SUCCEEDED(
            m_buffer->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(&notify))))
    {
        DSBPOSITIONNOTIFY positions[Segments];
        for (std::uint32_t i = 0; i < Segments; ++i)
            positions[i] = {i * m_segmentBytes, m_notifyEvent};
        notify->SetNotificationPositions(Segments, positions);
        notify->Release();
    }
    m_next = m_lastPlay = 0;
    m_played = m_written = 0;
    m_leadSegments = FirstLead;
    // All the ring but a segment to begin with: a device may take several
    // segments at once as it starts (wine's takes 60 ms). Once that is
    // played the thread writes no more than its lead ahead.
    for (std::uint32_t i = 0; i + 1 < Segments; ++i)
        if (!WriteSegment())
        {
            error = "its buffer cannot be written";
            Stop();
            return false;
        }
    result = m_buffer->Play(0, 0, DSBPLAY_LOOPING);
    if (FAILED(result))
    {
        error = Failed("Play", result);
        Stop();
        return false;
    }
    return true;
}

void CDirectSoundOutput::Stop()
{
    if (m_buffer != nullptr)
    {
        m_buffer->Stop();
        m_buffer->Release();
    }
    m_buffer = nullptr;
    if (m_sound != nullptr)
        m_sound->Release();
    m_sound = nullptr;
}

void CDirectSoundOutput::WaitToReopen()
{
    std::string ignored;
    do
    {
        if (Start(ignored))
        {
            ++m_reopened;
            return;
        }
    } while (WaitForSingleObject(m_stopEvent, ReopenIntervalMs) == WAIT_TIMEOUT);
}

bool CDirectSoundOutput::Fill()
{
    DWORD play = 0, write = 0;
    // A lost buffer (another program took the device for itself) is made
    // anew like a device that went away.
    if (FAILED(m_buffer->GetCurrentPosition(&play, &write)) || play >= m_bufferBytes ||
        write >= m_bufferBytes)
        return false;
    m_played += (play + m_bufferBytes - m_lastPlay) % m_bufferBytes;
    m_lastPlay = play;
    // Between the two cursors lies what the device may have taken already.
    const std::uint64_t taken = (write + m_bufferBytes - play) % m_bufferBytes;
    if (m_written < m_played + taken)
    {
        // Late: what was written has been played. Go on past the write
        // cursor, and keep further ahead from now on.
        m_next = write;
        m_written = m_played + taken;
        m_leadSegments = std::min(m_leadSegments + 1, MostLead);
    }
    const std::uint64_t wanted = std::min<std::uint64_t>(
        taken + std::uint64_t{m_leadSegments} * m_segmentBytes, m_bufferBytes - m_segmentBytes);
    while (m_written < m_played + wanted)
        if (!WriteSegment())
            return false;
    return true;
}

bool CDirectSoundOutput::WriteSegment()
{
    m_source->Render(m_segment.data(), m_segmentFrames);
    void* first = nullptr;
    void* second = nullptr;
    DWORD firstBytes = 0, secondBytes = 0;
    if (FAILED(
            m_buffer->Lock(m_next, m_segmentBytes, &first, &firstBytes, &second, &secondBytes, 0)))
        return false;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(m_segment.data());
    firstBytes = std::min<DWORD>(firstBytes, m_segmentBytes);
    secondBytes = second != nullptr ? std::min<DWORD>(secondBytes, m_segmentBytes - firstBytes) : 0;
    std::memcpy(first, bytes, firstBytes);
    if (secondBytes > 0)
        std::memcpy(second, bytes + firstBytes, secondBytes);
    m_buffer->Unlock(first, firstBytes, second, secondBytes);
    m_next = (m_next + m_segmentBytes) % m_bufferBytes;
    m_written += m_segmentBytes;
    return true;
}
