#pragma once
/// \file
/// The sound plug-in's device, handed over by the library's GetInterface; its
/// IService part is registered as "Sound". When no plug-in can be used the
/// silent sound device (SilentSoundDevice.h) takes its place. The device
/// builds the sound assets for the asset loader (found through the
/// environment given to Init) and destroys them before the loader releases
/// its assets at shutdown.

#include "framework/Environment.h"

#include "platform/Win32Types.h"

class ISoundDevice : public IService
{
public:
    /// voices: how many sounds may sound at once (the program asks for 16).
    /// false makes the program drop the plug-in.
    virtual bool Init(IEnvironment* environment, HWND window, int voices) = 0;
    /// Shuts the device down; its library is freed next.
    virtual bool Release() = 0;
    /// volume as kept in the settings (0..100); channel 1 is the effects
    /// channel, the only one the program uses.
    virtual bool SetVolume(int volume, int channel) = 0;
    virtual int GetVolume(int channel) = 0;
    /// Plays the sound (an id from the application's SoundId) once; the
    /// program passes flags 0.
    virtual bool PlaySound(int soundId, int flags) = 0;
    /// Plays the sound over and over until StopSound.
    virtual bool LoopSound(int soundId) = 0;
    virtual bool StopSound(int soundId) = 0;
};
