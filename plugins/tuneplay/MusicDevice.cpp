/*
 * Plays one piece of music at a time through its own audio output. Init opens the output,
 * OpenMusic loads a file into m_music, and PlayMusic starts it, so the calls belong in that order.
 */
#include "plugins/tuneplay/MusicDevice.h"

#include "plugins/common/BuiltAssets.h"

#include "foundation/Log.h"

namespace
{
// About 46 ms at 44100 Hz: music needs no quicker answer, and a longer
// buffer rides out a busy moment on the machine.
constexpr int BufferFrames = 2048;
} // namespace

bool CMusicDevice::Init(IEnvironment*, HWND)
{
    Release();
    m_running = m_output.Open(&m_music, BufferFrames);
    return m_running;
}

bool CMusicDevice::Release()
{
    if (!m_running)
        return true;
    // The output is closed before the music it reads from; the volume then returns to 100 for the
    // next Init.
    m_output.Close();
    m_music.Close();
    m_music.SetVolume(100);
    m_running = false;
    return true;
}

bool CMusicDevice::SetVolume(int volume)
{
    m_music.SetVolume(volume);
    return true;
}

bool CMusicDevice::OpenMusic(const std::string& path)
{
    m_output.Report();
    std::string error;
    // With the device stopped, Open is not tried and error stays empty, so the message supplies
    // its own reason.
    if (!m_running || !m_music.Open(ResolveAssetPath(path), error))
    {
        LogWarning("%s: %s cannot be played: %s", m_name, path.c_str(),
                   m_running ? error.c_str() : "the device is not running");
        return false;
    }
    return true;
}

bool CMusicDevice::PlayMusic(int loop)
{
    m_output.Report();
    if (m_music.Play(loop != 0))
        return true;
    LogWarning("%s: PlayMusic without music: OpenMusic has opened nothing", m_name);
    return false;
}
