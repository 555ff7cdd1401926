/*
 * Turns a WAV file into interleaved 16-bit stereo samples at the mixing rate. The bytes are read
 * into memory and decoded there by SDL. Sound already in 16-bit form at the mixing rate is copied
 * straight over, and anything else goes through one SDL conversion in a work buffer. Each failure
 * returns false with a reason in the error string, and the decoded PCM is freed on every path
 * after decoding.
 */
#include "plugins/sfxdev/WaveFile.h"

#include "plugins/common/audio/AudioSource.h"

#include "foundation/DataChunk.h"

#include <SDL.h>

#include <climits>
#include <cstring>

namespace
{
// 16-bit PCM at the mixing rate, as the game's own effects are made: taken as
// it is, one channel spread to both, with no converter set up at all.
bool TakeAsItIs(const SDL_AudioSpec& spec, const Uint8* pcm, Uint32 length,
                std::vector<std::int16_t>& samples)
{
    if (spec.format != AUDIO_S16SYS || spec.freq != AudioFormat::Rate ||
        (spec.channels != 1 && spec.channels != AudioFormat::Channels))
        return false;
    // The division drops a cut-off last frame: 2001 bytes of mono give 1000 frames, so 2000
    // samples come out.
    const std::size_t frames = length / (sizeof(std::int16_t) * spec.channels);
    samples.resize(frames * AudioFormat::Channels);
    if (spec.channels == AudioFormat::Channels)
    {
        std::memcpy(samples.data(), pcm, samples.size() * sizeof(std::int16_t));
        return true;
    }
    for (std::size_t i = 0; i < frames; ++i)
    {
        std::int16_t sample;
        // Copied by bytes because the PCM buffer is only a byte pointer, with no alignment
        // promised for 16-bit reads.
        std::memcpy(&sample, pcm + i * sizeof sample, sizeof sample);
        samples[2 * i] = samples[2 * i + 1] = sample;
    }
    return true;
}
} // namespace

bool LoadWave(const std::string& path, std::vector<std::int16_t>& samples, std::string& error)
{
    const ByteBuffer file = ReadFileToBuffer(path.c_str());
    if (file.IsEmpty())
    {
        error = "the file is missing or empty";
        return false;
    }
    SDL_AudioSpec spec{};
    Uint8* pcm = nullptr;
    Uint32 length = 0;
    // SDL reads straight from the file buffer, which must therefore outlive this call. The 1 makes
    // SDL close the stream itself, on failure too.
    if (SDL_LoadWAV_RW(SDL_RWFromConstMem(file.GetData(), static_cast<int>(file.GetSize())), 1,
                       &spec, &pcm, &length) == nullptr)
    {
        error = std::string("not a WAV file SDL can read (") + SDL_GetError() + ")";
        return false;
    }
    if (TakeAsItIs(spec, pcm, length, samples))
    {
        SDL_FreeWAV(pcm);
        return true;
    }
    // SDL_AudioCVT converts the whole sound at once and keeps its length
    // exact; SDL 2.26's streams lose the last few milliseconds when resampling.
    SDL_AudioCVT cvt;
    const bool built = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS,
                                         AudioFormat::Channels, AudioFormat::Rate) >= 0;
    // SDL converts in place and may need len_mult times the input size while it works. Since its
    // lengths are ints, the product has to stay within INT_MAX.
    if (!built || cvt.len_mult < 1 || length > static_cast<Uint32>(INT_MAX / cvt.len_mult))
    {
        error = built ? "the sound is too long"
                      : std::string("its sound cannot be converted (") + SDL_GetError() + ")";
        SDL_FreeWAV(pcm);
        return false;
    }
    std::vector<Uint8> work(static_cast<std::size_t>(length) * cvt.len_mult);
    std::memcpy(work.data(), pcm, length);
    // The work buffer holds its own copy by now, so the returns below have nothing left to free.
    SDL_FreeWAV(pcm);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (SDL_ConvertAudio(&cvt) != 0)
    {
        error = std::string("its sound cannot be converted (") + SDL_GetError() + ")";
        return false;
    }
    // Whole frames only.
    const std::size_t frames =
        static_cast<std::size_t>(cvt.len_cvt) / (sizeof(std::int16_t) * AudioFormat::Channels);
    samples.resize(frames * AudioFormat::Channels);
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(std::int16_t));
    return true;
}
