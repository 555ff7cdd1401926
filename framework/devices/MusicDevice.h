#pragma once
/// \file
/// The music plug-in's device, handed over by the library's GetInterface and
/// registered itself as the service "Music". When no plug-in can be used the
/// silent music device (SilentMusicDevice.h) takes its place.

#include "framework/Environment.h"

#include "platform/Win32Types.h"

#include <string>

class IMusicDevice : public IService
{
public:
    /// false makes the program drop the plug-in.
    virtual bool Init(IEnvironment* environment, HWND window) = 0;
    /// Shuts the device down; its library is freed next.
    virtual bool Release() = 0;
    /// volume as kept in the settings (0..100).
    virtual bool SetVolume(int volume) = 0;
    /// true when the file can be played.
    virtual bool OpenMusic(const std::string& path) = 0;
    /// Starts the opened music; loop 1 starts it again whenever it ends.
    virtual bool PlayMusic(int loop) = 0;
};
