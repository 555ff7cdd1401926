/*
 * Runs the music device by joining one music source to the shared mixer and passing open, play and
 * volume calls on to it. A piece can be opened only between Init and Release, and it must be open
 * before PlayMusic succeeds.
 */
#include "plugins/tuneplay/MusicDevice.h"

#include "plugins/common/BuiltAssets.h"

#include "foundation/Log.h"

bool CMusicDevice::Init(IEnvironment* environment, HWND)
{
    // A second Init starts afresh instead of joining the mixer twice.
    Release();
    m_mixer = CAudioMixer::Join(environment, m_music, m_name);
    return m_mixer != nullptr;
}

bool CMusicDevice::Release()
{
    if (m_mixer == nullptr)
        return true;
    m_mixer->Leave(m_music);
    m_mixer = nullptr;
    m_music.Close();
    // The next Init then begins at full volume, whatever was set before.
    m_music.SetVolume(100);
    return true;
}

bool CMusicDevice::SetVolume(int volume)
{
    m_music.SetVolume(volume);
    return true;
}

bool CMusicDevice::OpenMusic(const std::string& path)
{
    // This text stands when there is no mixer, because the condition below then skips Open, which
    // would set its own reason.
    std::string error = "the device is not running";
    if (m_mixer != nullptr)
        m_mixer->Report(m_name);
    if (m_mixer == nullptr || !m_music.Open(ResolveAssetPath(path), error))
    {
        LogWarning("%s: %s cannot be played: %s", m_name, path.c_str(), error.c_str());
        return false;
    }
    return true;
}

bool CMusicDevice::PlayMusic(int loop)
{
    if (m_mixer != nullptr)
        m_mixer->Report(m_name);
    if (m_music.Play(loop != 0))
        return true;
    LogWarning("%s: PlayMusic without music: OpenMusic has opened nothing", m_name);
    return false;
}
