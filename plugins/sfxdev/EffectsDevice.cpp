/*
 * Connects a CSoundMixer to an audio output and fills it with the project's Sound assets. Init
 * opens the output and then loads the sounds, and the play calls pass a sound's id on to the
 * mixer. m_running marks a successful Init and is what makes Release do its work.
 */
#include "plugins/sfxdev/EffectsDevice.h"

#include "plugins/sfxdev/WaveFile.h"

#include "foundation/Log.h"
#include "framework/ServiceNames.h"

namespace
{
// About 12 ms at 44100 Hz: effects follow the game closely.
constexpr int BufferFrames = 512;
} // namespace

bool CEffectsDevice::Init(IEnvironment* environment, HWND, int voices)
{
    // A repeated Init first drops the old sounds, so ids start again at 1.
    Release();
    m_environment = environment != nullptr ? environment : GetEnvironment();
    m_mixer.Reserve(voices);
    if (!m_output.Open(&m_mixer, BufferFrames))
        return false;
    m_running = true;
    // The output is already open here; the mixer's mutex lets sounds be added while it renders.
    BuildSounds();
    return true;
}

void CEffectsDevice::BuildSounds()
{
    auto* loader = FindService<CAssetLoader>(ServiceName::AssetLoader, m_environment);
    if (loader == nullptr)
    {
        LogWarning("sfxdev: there is no AssetLoader; no sounds are built");
        return;
    }
    CBuiltAssets::ForEachUnbuilt(
        *loader, ASSET_SOUND,
        [&](const std::string& name, const XMLElement& definition, CAsset*& slot)
        {
            const std::string file = definition.GetAttribute("File");
            std::vector<std::int16_t> samples;
            // This text serves an empty File, where the || stops before LoadWave could set a
            // reason.
            std::string error = "it names no File";
            if (file.empty() || !LoadWave(ResolveAssetPath(file), samples, error))
            {
                LogWarning("sfxdev: Sound %s skipped: %s: %s", name.c_str(), file.c_str(),
                           error.c_str());
                return;
            }
            auto asset = std::make_unique<CSoundAsset>();
            asset->m_soundId = m_mixer.AddSound(std::move(samples));
            m_built.Keep(ASSET_SOUND, name, std::move(asset), slot);
        });
}

bool CEffectsDevice::Release()
{
    if (!m_running)
        return true;
    // The output is closed before the sounds it draws on are cleared. The loader is looked up in
    // the environment kept from Init so that its pointers to the assets can be cleared.
    m_output.Close();
    m_built.Destroy(FindService<CAssetLoader>(ServiceName::AssetLoader, m_environment));
    m_mixer.Clear();
    m_mixer.SetVolume(100);
    m_running = false;
    return true;
}

bool CEffectsDevice::SetVolume(int volume, int)
{
    m_mixer.SetVolume(volume);
    return true;
}

int CEffectsDevice::GetVolume(int)
{
    return m_mixer.GetVolume();
}

bool CEffectsDevice::PlaySound(int soundId, int)
{
    m_output.Report();
    return m_mixer.Play(soundId);
}

bool CEffectsDevice::LoopSound(int soundId)
{
    m_output.Report();
    return m_mixer.Loop(soundId);
}

bool CEffectsDevice::StopSound(int soundId)
{
    return m_mixer.Stop(soundId);
}
