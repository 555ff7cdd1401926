/*
 * Connects the asset project's sounds to the shared audio mixer. Init joins the mixer with
 * m_voices as its source and then loads each wave file into it, storing the resulting id in the
 * sound's asset. Playing, looping and stopping pass such an id straight on to m_voices, which
 * rejects ids it does not know. A null m_mixer means the device is not running.
 */
#include "plugins/sfxdev/EffectsDevice.h"

#include "plugins/common/audio/WaveFile.h"

#include "foundation/Log.h"
#include "framework/ServiceNames.h"

namespace
{
constexpr const char* Name = "sfxdev";
} // namespace

bool CEffectsDevice::Init(IEnvironment* environment, HWND, int voices)
{
    // Lets Init be called again: the earlier sounds and mixer connection go first.
    Release();
    m_environment = environment != nullptr ? environment : GetEnvironment();
    m_voices.Reserve(voices);
    m_mixer = CAudioMixer::Join(m_environment, m_voices, Name);
    // No sounds have been built yet, so there is nothing to undo.
    if (m_mixer == nullptr)
        return false;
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
            // Stands for the case where file is empty and LoadWave is never called to give a
            // reason.
            std::string error = "it names no File";
            if (file.empty() || !LoadWave(ResolveAssetPath(file), samples, error))
            {
                LogWarning("sfxdev: Sound %s skipped: %s: %s", name.c_str(), file.c_str(),
                           error.c_str());
                return;
            }
            auto asset = std::make_unique<CSoundAsset>();
            asset->m_soundId = m_voices.AddSound(std::move(samples));
            m_built.Keep(ASSET_SOUND, name, std::move(asset), slot);
        });
}

bool CEffectsDevice::Release()
{
    if (m_mixer == nullptr)
        return true;
    // Leaving the mixer comes before the sounds are cleared, so they are not taken from a source
    // that is still joined.
    m_mixer->Leave(m_voices);
    m_mixer = nullptr;
    m_built.Destroy(FindService<CAssetLoader>(ServiceName::AssetLoader, m_environment));
    m_voices.Clear();
    // m_voices is reused by the next Init, which would otherwise inherit the old volume.
    m_voices.SetVolume(100);
    return true;
}

bool CEffectsDevice::SetVolume(int volume, int)
{
    m_voices.SetVolume(volume);
    return true;
}

int CEffectsDevice::GetVolume(int)
{
    return m_voices.GetVolume();
}

bool CEffectsDevice::PlaySound(int soundId, int)
{
    Report();
    return m_voices.Play(soundId);
}

bool CEffectsDevice::LoopSound(int soundId)
{
    Report();
    return m_voices.Loop(soundId);
}

bool CEffectsDevice::StopSound(int soundId)
{
    return m_voices.Stop(soundId);
}

void CEffectsDevice::Report()
{
    // Sounds may be requested before Init or after Release; there is then no mixer, and Play and
    // Loop return false because no sound is known.
    if (m_mixer != nullptr)
        m_mixer->Report(Name);
}
