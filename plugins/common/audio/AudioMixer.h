#pragma once
// The one audio output that the sound and the music plug-ins share. Many
// systems open one output device only (SDL's dummy and disk drivers, ALSA
// without a mixing device), so the plug-ins never open their own: each joins
// the mixer registered in the environment as "AudioMixer", and the first to
// come starts it. Every joined source is summed into the device's buffers.
//
// This code lives in libkvx_audio.so (kvx_audio.dll) beside the plug-ins,
// not in them: the system's loader keeps it loaded while any plug-in that
// links it is, so the device's thread, the mixer and its service never point
// into a plug-in that was freed (plugins/README.md says why it is not handed from one
// plug-in to the other instead). Join, Leave and Report are for the main
// thread.

#include "plugins/common/audio/AudioApi.h"
#include "plugins/common/audio/AudioOutput.h"

#include "foundation/Service.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class IEnvironment;

class KVX_AUDIO_API CAudioMixer final : public IService, private IAudioSource
{
public:
    // A device buffer: about 12 ms, so that effects follow the game closely.
    static constexpr int BufferFrames = 512;

    // Adds the source to the mixer registered in the environment, or starts
    // a mixer on the default audio device and registers it. Null, logged
    // naming `who`, when no device can be opened.
    static CAudioMixer* Join(IEnvironment* environment, IAudioSource& source, const char* who);
    // Takes the source out: once this returns, it is called no more. The
    // last source to leave closes the device, takes the mixer out of the
    // environment and destroys it.
    void Leave(IAudioSource& source);
    // Logs, naming `who`, what happened to the device since the last call.
    void Report(const char* who);

    CAudioMixer(const CAudioMixer&) = delete;
    CAudioMixer& operator=(const CAudioMixer&) = delete;

private:
    CAudioMixer();
    ~CAudioMixer() override;

    void Render(std::int16_t* samples, int frames) override;
    void MixChunk(std::int16_t* samples, int frames); // with m_mutex held

    std::unique_ptr<IAudioOutput> m_output;
    // Guards the sources and the buffers; the output's thread holds it while
    // it mixes, so a source that left is never called again.
    std::mutex m_mutex;
    std::vector<IAudioSource*> m_sources;
    std::vector<std::int16_t> m_part;
    std::vector<std::int32_t> m_sum;
};
