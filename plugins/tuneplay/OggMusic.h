#pragma once
// Music from an Ogg Vorbis file, streamed: libvorbisfile reads the file
// through the platform's file calls (paths may hold '\') and decodes it on the
// audio thread, a little ahead of what the device asks for, so a slow game
// frame never starves it, and converts it to the mixing format. The end of a
// looping piece is followed at once by its first sample. Open, Play,
// SetVolume and Close are for the main thread.

#include "plugins/common/audio/AudioSource.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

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
    struct Track;

    // Decodes one block into the track's converter; false once nothing more
    // comes.
    bool DecodeSome(Track& track);

    std::mutex m_mutex; // guards the track and the playing state
    std::unique_ptr<Track> m_track;
    bool m_playing = false;
    bool m_loop = false;
    std::atomic<std::int32_t> m_gain{65536}; // 16.16
};
