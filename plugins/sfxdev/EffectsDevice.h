#pragma once
// The sound plug-in: the Sound assets of the asset project, loaded from their
// WAV files, mixed on an SDL audio device. Sound ids start at 1.

#include "plugins/common/AudioOutput.h"
#include "plugins/common/BuiltAssets.h"
#include "plugins/sfxdev/SoundMixer.h"

#include "framework/devices/SoundDevice.h"

class CEffectsDevice : public ISoundDevice
{
public:
    CEffectsDevice() : m_output("sfxdev") {}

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

    IEnvironment* m_environment = nullptr;
    CSoundMixer m_mixer;
    CAudioOutput m_output;
    CBuiltAssets m_built;
    bool m_running = false;
};
