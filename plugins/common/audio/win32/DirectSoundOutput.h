#pragma once
// The audio output on DirectSound: one streaming secondary buffer in the
// mixing format, a ring of segments that a thread of its own keeps filled a
// little ahead of what the device plays. It wakes when the play cursor
// crosses a segment (position notifications), or after a segment's time at
// the latest.
//
// That thread makes, uses and releases every DirectSound object itself, so
// all of them are gone once Close returns, which the last plug-in's Release
// calls (never a static destructor: FreeLibrary holds the loader lock while
// those run, and a thread cannot be joined under it). When the device goes
// away, the thread makes them again on the default device, and keeps trying
// until one is there.
//
// Open, Close and TakeReopened are for the main thread. The source is called
// on the output's thread.

#include "plugins/common/audio/AudioOutput.h"

#include "platform/win32/Windows.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct IDirectSound8;
struct IDirectSoundBuffer;

class CDirectSoundOutput final : public IAudioOutput
{
public:
    CDirectSoundOutput() = default;
    ~CDirectSoundOutput() override { Close(); }
    CDirectSoundOutput(const CDirectSoundOutput&) = delete;
    CDirectSoundOutput& operator=(const CDirectSoundOutput&) = delete;

    // Plays the source on the default device, in segments of bufferFrames.
    // False, logged naming `who`, when no device can be opened.
    bool Open(IAudioSource& source, int bufferFrames, const char* who);
    // Stops the device and the thread; the source is called no more.
    void Close();
    int TakeReopened() override { return m_reopened.exchange(0); }

private:
    // All on the output's thread.
    static DWORD WINAPI ThreadMain(LPVOID self);
    void Run();
    bool Start(std::string& error);
    void Stop();
    // Writes ahead of the play cursor; false when the device is gone.
    bool Fill();
    bool WriteSegment();
    void WaitToReopen();

    IAudioSource* m_source = nullptr;
    int m_segmentFrames = 0;
    HANDLE m_thread = nullptr;
    HANDLE m_stopEvent = nullptr;   // set by Close
    HANDLE m_notifyEvent = nullptr; // the play cursor crossed a segment
    HANDLE m_startedEvent = nullptr;
    bool m_started = false;   // written by the thread before m_startedEvent
    std::string m_startError; // likewise
    std::atomic<int> m_reopened{0};

    // The output's thread's own.
    IDirectSound8* m_sound = nullptr;
    IDirectSoundBuffer* m_buffer = nullptr;
    std::vector<std::int16_t> m_segment;
    std::uint32_t m_segmentBytes = 0;
    std::uint32_t m_bufferBytes = 0;
    std::uint32_t m_leadSegments = 0; // written beyond the device's write cursor
    std::uint32_t m_next = 0;         // where the next segment goes
    std::uint32_t m_lastPlay = 0;
    std::uint64_t m_played = 0;  // bytes the play cursor went past
    std::uint64_t m_written = 0; // bytes written ahead of it, counted alike
};
