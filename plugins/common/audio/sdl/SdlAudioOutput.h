#pragma once
// The audio output on SDL2: an SDL audio device in the mixing format (SDL
// converts for the hardware) that outlives the hardware: when the device goes
// away (headphones pulled, a USB card unplugged), a watcher thread opens the
// default device again, and keeps trying until one is there.
//
// Open, Close and TakeReopened are for the main thread. The source is called
// on SDL's audio thread.

#include "plugins/common/audio/AudioOutput.h"

#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

class CSdlAudioOutput final : public IAudioOutput
{
public:
    CSdlAudioOutput() = default;
    ~CSdlAudioOutput() override { Close(); }
    CSdlAudioOutput(const CSdlAudioOutput&) = delete;
    CSdlAudioOutput& operator=(const CSdlAudioOutput&) = delete;

    // Starts SDL audio and plays the source on the default device, in
    // buffers of bufferFrames. False, logged naming `who`, when no device
    // can be opened.
    bool Open(IAudioSource& source, int bufferFrames, const char* who);
    // Stops the device and the watcher; the source is called no more.
    void Close();
    int TakeReopened() override { return m_reopened.exchange(0); }

private:
    static void SDLCALL Callback(void* self, Uint8* stream, int length);
    static int SDLCALL WatchThread(void* self);
    bool OpenDevice(); // with m_mutex held
    void Watch();

    IAudioSource* m_source = nullptr;
    int m_bufferFrames = 0;
    bool m_audioStarted = false;

    std::mutex m_mutex; // guards m_device and m_stop
    std::condition_variable m_wake;
    // An SDL thread: SDL frees what it keeps for a thread (its error text)
    // only for threads it started.
    SDL_Thread* m_watcher = nullptr;
    SDL_AudioDeviceID m_device = 0;
    bool m_stop = false;
    std::atomic<int> m_reopened{0};
};
