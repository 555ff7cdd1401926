#pragma once
// The backend under the mixer: the system's audio device, playing one source
// on a thread of its own. The mixer knows only this; each system has one
// implementation (sdl/ for SDL2, win32/ for DirectSound), chosen by the build.

#include "plugins/common/audio/AudioSource.h"

#include <memory>

class IAudioOutput
{
public:
    // Closes the device: once destroyed, the source is called no more.
    virtual ~IAudioOutput() = default;
    // How often the device went away and the default device took its place
    // since the last call (the output's thread cannot log: the log is the
    // main thread's).
    virtual int TakeReopened() = 0;
};

// Plays `source` on the default audio device in buffers of `bufferFrames`
// frames. Null, logged naming `who`, when no device can be opened. Main
// thread.
std::unique_ptr<IAudioOutput> OpenAudioOutput(IAudioSource& source, int bufferFrames,
                                              const char* who);
