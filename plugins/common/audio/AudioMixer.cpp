/*
 * Keeps one shared mixer alive from the first Join to the last Leave, which deletes it, and sums
 * the joined sources for the output. Later joiners find the mixer through the environment. The
 * main thread changes the source list while the output's thread walks it in Render, so both hold
 * m_mutex.
 */
#include "plugins/common/audio/AudioMixer.h"

#include "foundation/Log.h"
#include "framework/Environment.h"
#include "framework/ServiceNames.h"

#include <algorithm>

namespace
{
// Frames mixed in one pass; a longer buffer takes several.
constexpr int MixFrames = 4096;
constexpr std::size_t MixSamples = static_cast<std::size_t>(MixFrames) * AudioFormat::Channels;
} // namespace

CAudioMixer::CAudioMixer() : m_part(MixSamples), m_sum(MixSamples) {}

CAudioMixer* CAudioMixer::Join(IEnvironment* environment, IAudioSource& source, const char* who)
{
    if (environment == nullptr)
        environment = GetEnvironment();
    if (auto* mixer = FindService<CAudioMixer>(ServiceName::AudioMixer, environment))
    {
        std::lock_guard<std::mutex> lock(mixer->m_mutex);
        mixer->m_sources.push_back(&source);
        return mixer;
    }
    auto* mixer = new CAudioMixer();
    mixer->m_sources.push_back(&source);
    // The source is listed before the output opens, as Render may be called from then on.
    mixer->m_output = OpenAudioOutput(*mixer, BufferFrames, who);
    if (mixer->m_output == nullptr)
    {
        delete mixer;
        return nullptr;
    }
    // Refused (logged) only when something else took the name: the mixer
    // then serves this plug-in alone.
    environment->SetService(ServiceName::AudioMixer, mixer);
    return mixer;
}

void CAudioMixer::Leave(IAudioSource& source)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sources.erase(std::remove(m_sources.begin(), m_sources.end(), &source), m_sources.end());
        // The lock must be released before the mixer is deleted: the mutex is a member, and Render
        // may be waiting for it.
        if (!m_sources.empty())
            return;
    }
    if (IEnvironment* environment = GetOwnerEnvironment())
        environment->RemoveService(ServiceName::AudioMixer);
    delete this;
}

CAudioMixer::~CAudioMixer()
{
    // First, while everything the output's thread reads is still there.
    m_output.reset();
}

void CAudioMixer::Report(const char* who)
{
    if (m_output->TakeReopened() > 0)
        LogMessage("%s: the audio device went away; playing on the default device again", who);
}

void CAudioMixer::Render(std::int16_t* samples, int frames)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_sources.size() == 1)
    {
        m_sources.front()->Render(samples, frames);
        return;
    }
    // 10000 frames go as 4096, 4096 and 1808. With no source left, this writes silence until the
    // device closes.
    for (int done = 0; done < frames; done += MixFrames)
        MixChunk(samples + static_cast<std::size_t>(done) * AudioFormat::Channels,
                 std::min(MixFrames, frames - done));
}

void CAudioMixer::MixChunk(std::int16_t* samples, int frames)
{
    const std::size_t count = static_cast<std::size_t>(frames) * AudioFormat::Channels;
    std::fill_n(m_sum.begin(), count, 0);
    for (IAudioSource* source : m_sources)
    {
        // m_part still holds the previous source's samples, so a source must write every frame,
        // zeros included.
        source->Render(m_part.data(), frames);
        for (std::size_t i = 0; i < count; ++i)
            m_sum[i] += m_part[i];
    }
    // Clamped only after the whole sum: 30000 + 10000 - 15000 gives 25000, where clamping midway
    // would give 17767.
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = static_cast<std::int16_t>(std::clamp(m_sum[i], -32768, 32767));
}
