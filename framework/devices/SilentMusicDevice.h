#pragma once
/// \file
/// The music device that plays nothing: installed whenever no music plug-in
/// can be used. One per process, created on first use; it has no library.

#include "framework/devices/MusicDevice.h"

#include "platform/Export.h"

class KORVEX_API CSilentMusicDevice : public IMusicDevice
{
public:
    static CSilentMusicDevice* Get();

    bool Init(IEnvironment* environment, HWND window) override;
    bool Release() override;
    bool SetVolume(int volume) override;
    /// Always false: no file can be played here.
    bool OpenMusic(const std::string& path) override;
    bool PlayMusic(int loop) override;
};
