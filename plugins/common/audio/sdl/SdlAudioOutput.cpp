/*
 * Plays an IAudioSource through an SDL device and brings the device back when it is lost. SDL's
 * audio thread calls Callback, which has the source fill each buffer, while a watcher thread polls
 * the device's state and reopens it. m_mutex covers the device id and the stop flag between Open,
 * Close and the watcher; Callback does not take it.
 */
#include "plugins/common/audio/sdl/SdlAudioOutput.h"

#include "foundation/Log.h"

#include <chrono>
#include <cstring>

namespace
{
// How often the watcher looks at the device: a lost device is back within it.
constexpr std::chrono::milliseconds WatchInterval(250);
} // namespace

// The DirectSound output defines this same function, so a program can link only one of the two.
std::unique_ptr<IAudioOutput> OpenAudioOutput(IAudioSource& source, int bufferFrames,
                                              const char* who)
{
    auto output = std::make_unique<CSdlAudioOutput>();
    if (!output->Open(source, bufferFrames, who))
        return nullptr;
    return output;
}

bool CSdlAudioOutput::Open(IAudioSource& source, int bufferFrames, const char* who)
{
    Close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        LogWarning("%s: SDL audio did not start: %s", who, SDL_GetError());
        return false;
    }
    m_audioStarted = true;
    // Set before the device opens, because Callback may run as soon as OpenDevice unpauses it.
    m_source = &source;
    m_bufferFrames = bufferFrames;
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!OpenDevice())
    {
        LogWarning("%s: no audio device could be opened: %s", who, SDL_GetError());
        // Close locks the same mutex, which is not recursive, so holding on to it here would
        // deadlock.
        lock.unlock();
        Close();
        return false;
    }
    m_stop = false;
    lock.unlock();
    m_watcher = SDL_CreateThread(&CSdlAudioOutput::WatchThread, "audio watcher", this);
    // Not a failure: the sound plays, but a lost device will not be reopened.
    if (m_watcher == nullptr)
        LogWarning("%s: no watcher for the audio device: %s", who, SDL_GetError());
    return true;
}

bool CSdlAudioOutput::OpenDevice()
{
    SDL_AudioSpec wanted{};
    wanted.freq = AudioFormat::Rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = AudioFormat::Channels;
    // SDL takes the buffer size in 16 bits, so bufferFrames must not exceed 65535.
    wanted.samples = static_cast<Uint16>(m_bufferFrames);
    wanted.callback = &CSdlAudioOutput::Callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the hardware wants, so
    // the sources' format never changes, even on another device.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (m_device == 0)
        return false;
    // SDL opens a device paused; this starts the callbacks.
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

void CSdlAudioOutput::Close()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    // Joined without the mutex, which the watcher needs to wake and see m_stop. Once it has ended,
    // nothing else changes m_device.
    if (m_watcher != nullptr)
        SDL_WaitThread(m_watcher, nullptr);
    m_watcher = nullptr;
    if (m_device != 0)
        SDL_CloseAudioDevice(m_device);
    m_device = 0;
    m_source = nullptr;
    if (m_audioStarted)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_audioStarted = false;
}

int SDLCALL CSdlAudioOutput::WatchThread(void* self)
{
    static_cast<CSdlAudioOutput*>(self)->Watch();
    return 0;
}

void CSdlAudioOutput::Watch()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop)
    {
        m_wake.wait_for(lock, WatchInterval);
        // SDL reports an id of 0 as stopped too, so after a failed reopening the next round tries
        // again.
        if (m_stop || SDL_GetAudioDeviceStatus(m_device) != SDL_AUDIO_STOPPED)
            continue;
        // Gone: the device id is dead, its thread has ended; start afresh.
        if (m_device != 0)
            SDL_CloseAudioDevice(m_device);
        m_device = 0;
        if (OpenDevice())
            ++m_reopened;
    }
}

void SDLCALL CSdlAudioOutput::Callback(void* self, Uint8* stream, int length)
{
    auto* output = static_cast<CSdlAudioOutput*>(self);
    const int frames = length / static_cast<int>(sizeof(std::int16_t) * AudioFormat::Channels);
    if (output->m_source != nullptr)
        output->m_source->Render(reinterpret_cast<std::int16_t*>(stream), frames);
    else
        std::memset(stream, 0, static_cast<std::size_t>(length));
}
