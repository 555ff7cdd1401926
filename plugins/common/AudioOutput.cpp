/*
 * Plays a source through an SDL device and brings the sound back after the device is lost. Open
 * starts SDL audio, the device and a watcher thread; SDL's audio thread then pulls samples from
 * the source through Callback. The watcher looks at the device every 250 ms, opens the default one
 * when it has stopped, and only counts this for Report to log. m_mutex covers the device while the
 * watcher runs, and Close ends the watcher before it closes the device.
 */
#include "plugins/common/AudioOutput.h"

#include "foundation/Log.h"

#include <chrono>
#include <cstring>

namespace
{
// How often the watcher looks at the device: a lost device is back within it.
constexpr std::chrono::milliseconds WatchInterval(250);
} // namespace

bool CAudioOutput::Open(IAudioSource* source, int bufferFrames)
{
    Close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        LogWarning("%s: SDL audio did not start: %s", m_owner, SDL_GetError());
        return false;
    }
    // Close gives the subsystem back only when this is set, so each successful start is matched by
    // one quit.
    m_audioStarted = true;
    m_source = source;
    m_bufferFrames = bufferFrames;
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!OpenDevice())
    {
        LogWarning("%s: no audio device could be opened: %s", m_owner, SDL_GetError());
        // Close locks the same mutex, which is not recursive, so holding it here would deadlock.
        lock.unlock();
        Close();
        return false;
    }
    // The Close above left this true; the watcher would end at once if it started before the
    // reset.
    m_stop = false;
    lock.unlock();
    m_watcher = SDL_CreateThread(&CAudioOutput::WatchThread, "audio watcher", this);
    if (m_watcher == nullptr)
        LogWarning("%s: no watcher for the audio device: %s", m_owner, SDL_GetError());
    return true;
}

bool CAudioOutput::OpenDevice()
{
    SDL_AudioSpec wanted{};
    wanted.freq = Rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = Channels;
    wanted.samples = static_cast<Uint16>(m_bufferFrames);
    wanted.callback = &CAudioOutput::Callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the hardware wants, so
    // the sources' format never changes, even on another device.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (m_device == 0)
        return false;
    // SDL opens a device paused; without this the callback would not run.
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

void CAudioOutput::Close()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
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
    Report();
}

int SDLCALL CAudioOutput::WatchThread(void* self)
{
    static_cast<CAudioOutput*>(self)->Watch();
    return 0;
}

void CAudioOutput::Watch()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop)
    {
        // The wait releases the mutex, so Close and GetDevice can get in between checks.
        m_wake.wait_for(lock, WatchInterval);
        if (m_stop || SDL_GetAudioDeviceStatus(m_device) != SDL_AUDIO_STOPPED)
            continue;
        // Gone: the device id is dead, its thread has ended; start afresh.
        if (m_device != 0)
            SDL_CloseAudioDevice(m_device);
        // SDL reports id 0 as stopped, so a failed reopening is tried again on the next round.
        m_device = 0;
        if (OpenDevice())
            ++m_reopened;
    }
}

void CAudioOutput::Report()
{
    const int reopened = m_reopened.exchange(0);
    if (reopened > 0)
        LogMessage("%s: the audio device went away; playing on the default device again", m_owner);
}

SDL_AudioDeviceID CAudioOutput::GetDevice()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_device;
}

void SDLCALL CAudioOutput::Callback(void* self, Uint8* stream, int length)
{
    auto* output = static_cast<CAudioOutput*>(self);
    const int frames = length / static_cast<int>(sizeof(std::int16_t) * Channels);
    if (output->m_source != nullptr)
        output->m_source->Render(reinterpret_cast<std::int16_t*>(stream), frames);
    else
        std::memset(stream, 0, static_cast<std::size_t>(length));
}
