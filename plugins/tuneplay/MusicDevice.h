#pragma once
// The music plug-in: one Ogg Vorbis piece at a time, fed to the audio mixer
// it shares with the sound plug-in. Built twice, as tunedev (the default
// music device) and tuneplay (the one the game asks for by name), from this
// same code.

#include "plugins/common/audio/AudioMixer.h"
#include "plugins/tuneplay/OggMusic.h"

#include "framework/devices/MusicDevice.h"

class CMusicDevice : public IMusicDevice
{
public:
    // name: the plug-in's file name, for log lines.
    explicit CMusicDevice(const char* name) : m_name(name) {}

    bool Init(IEnvironment* environment, HWND window) override;
    bool Release() override;
    bool SetVolume(int volume) override;
    // A relative path is taken from the program folder.
    bool OpenMusic(const std::string& path) override;
    // loop 0 plays the piece once, any other value over and over.
    bool PlayMusic(int loop) override;

private:
    const char* m_name;
    COggMusic m_music;
    CAudioMixer* m_mixer = nullptr; // while running
};
