#pragma once
/// \file
/// The sound device that makes no sound: installed whenever no sound plug-in
/// can be used, so game code never has to test for a missing sound device.
/// One per process, created on first use; it has no library.

#include "framework/devices/SoundDevice.h"

#include "platform/Export.h"

class KORVEX_API CSilentSoundDevice : public ISoundDevice
{
public:
    static CSilentSoundDevice* Get();

    bool Init(IEnvironment* environment, HWND window, int voices) override;
    bool Release() override;
    bool SetVolume(int volume, int channel) override;
    int GetVolume(int channel) override;
    bool PlaySound(int soundId, int flags) override;
    bool LoopSound(int soundId) override;
    bool StopSound(int soundId) override;
};
