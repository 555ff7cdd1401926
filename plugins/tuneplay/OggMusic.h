#pragma once
// Music from an Ogg Vorbis file (COggVorbisStream), played on the audio
// thread: it decodes a little ahead of what the device asks for, so a slow
// game frame never starves it. The end of a looping piece is followed at once
// by its first sample. Open, Play, SetVolume and Close are for the main
// thread.

#include "plugins/common/audio/AudioSource.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

class COggVorbisStream;

class COggMusic : public IAudioSource
{
public:
    COggMusic();
    ~COggMusic() override;

    // Opens the file in place of the piece before (which stops); false,
    // with the reason in `error`, when it is no Ogg Vorbis file.
    bool Open(const std::string& path, std::string& error);
    // Starts the opened piece from its beginning; false when none is open.
    bool Play(bool loop);
    // 0..100, clamped; perceptual, as the effects' volume.
    void SetVolume(int volume);
    void Close();

    void Render(std::int16_t* samples, int frames) override;

private:
    std::mutex m_mutex; // guards the stream and the playing state
    std::unique_ptr<COggVorbisStream> m_stream;
    bool m_playing = false;
    std::atomic<std::int32_t> m_gain{65536}; // 16.16
};
