/*
 * Nothing is stored and no argument is read; calls simply report success, except OpenMusic.
 */
#include "framework/devices/SilentMusicDevice.h"

CSilentMusicDevice* CSilentMusicDevice::Get()
{
    // Static storage owns the device, so callers must not delete it.
    static CSilentMusicDevice device;
    return &device;
}

bool CSilentMusicDevice::Init(IEnvironment*, HWND)
{
    return true;
}

bool CSilentMusicDevice::Release()
{
    return true;
}

bool CSilentMusicDevice::SetVolume(int)
{
    return true;
}

bool CSilentMusicDevice::OpenMusic(const std::string&)
{
    return false;
}

bool CSilentMusicDevice::PlayMusic(int)
{
    return true;
}
