/*
 * Arguments are ignored and nothing is stored; the bool calls report success, so their results
 * never reveal that no sound was made.
 */
#include "framework/devices/SilentSoundDevice.h"

CSilentSoundDevice* CSilentSoundDevice::Get()
{
    // Static storage owns the device, so callers must not delete it.
    static CSilentSoundDevice device;
    return &device;
}

bool CSilentSoundDevice::Init(IEnvironment*, HWND, int)
{
    return true;
}

bool CSilentSoundDevice::Release()
{
    return true;
}

bool CSilentSoundDevice::SetVolume(int, int)
{
    return true;
}

// Reports 0 whatever was set: there is nothing to hear.
int CSilentSoundDevice::GetVolume(int)
{
    return 0;
}

bool CSilentSoundDevice::PlaySound(int, int)
{
    return true;
}

bool CSilentSoundDevice::LoopSound(int)
{
    return true;
}

bool CSilentSoundDevice::StopSound(int)
{
    return true;
}
