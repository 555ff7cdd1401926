#pragma once
// An SDL audio device for the sound and music plug-ins, always in one format
// (44100 Hz, signed 16-bit, stereo; SDL converts for the hardware), that
// outlives the hardware: when the device goes away (headphones pulled, a USB
// card unplugged), a watcher thread opens the default device again, and keeps
// trying until one is there.
//
// Open, Close and Report are for the main thread. The source is called on
// SDL's audio thread and guards its own state.

#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class IAudioSource
{
public:
    virtual ~IAudioSource() = default;
    // Fills `frames` stereo frames (2 x frames samples). Audio thread.
    virtual void Render(std::int16_t* samples, int frames) = 0;
};

class CAudioOutput
{
public:
    static constexpr int Rate = 44100;
    static constexpr int Channels = 2;

    // owner names the plug-in in log lines.
    explicit CAudioOutput(const char* owner) : m_owner(owner) {}
    ~CAudioOutput() { Close(); }
    CAudioOutput(const CAudioOutput&) = delete;
    CAudioOutput& operator=(const CAudioOutput&) = delete;

    // Starts SDL audio and plays the source on the default device, in
    // buffers of bufferFrames. False (logged) when no device can be opened.
    bool Open(IAudioSource* source, int bufferFrames);
    // Stops the device and the watcher; the source is called no more.
    void Close();
    // Logs what the watcher did since the last call (it cannot log itself:
    // the log is the main thread's).
    void Report();

    // The SDL device playing now, 0 when none (for tests).
    SDL_AudioDeviceID GetDevice();

private:
    static void SDLCALL Callback(void* self, Uint8* stream, int length);
    static int SDLCALL WatchThread(void* self);
    bool OpenDevice(); // with m_mutex held
    void Watch();

    const char* m_owner;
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
