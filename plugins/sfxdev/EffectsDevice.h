#pragma once
// The sound plug-in: the Sound assets of the asset project, loaded from their
// WAV files, played by voices fed to the audio mixer it shares with the music
// plug-in. Sound ids start at 1.

#include "plugins/common/BuiltAssets.h"
#include "plugins/common/audio/AudioMixer.h"
#include "plugins/sfxdev/EffectVoices.h"

#include "framework/devices/SoundDevice.h"

class CEffectsDevice : public ISoundDevice
{
public:
    // voices: room for that many sounds at once before the list grows.
    bool Init(IEnvironment* environment, HWND window, int voices) override;
    bool Release() override;
    // The one volume of all effects, whatever the channel.
    bool SetVolume(int volume, int channel) override;
    int GetVolume(int channel) override;
    bool PlaySound(int soundId, int flags) override;
    bool LoopSound(int soundId) override;
    bool StopSound(int soundId) override;

private:
    void BuildSounds();
    void Report();

    IEnvironment* m_environment = nullptr;
    CEffectVoices m_voices;
    CAudioMixer* m_mixer = nullptr; // while running
    CBuiltAssets m_built;
};
