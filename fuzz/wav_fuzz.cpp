// Reads arbitrary bytes as a sound effect's WAV file, as sfxdev does when it
// builds its sounds, and holds the reader to what the voices rely on: whole
// stereo frames, no more of them than the length limit allows, nothing at
// all and a reason on failure, and the same result the second time.

#include "fuzz/FuzzSupport.h"
#include "plugins/common/audio/AudioSource.h"
#include "plugins/common/audio/WaveFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::int16_t> samples;
    std::string error;
    if (!DecodeWave(data, size, samples, error))
    {
        FUZZ_CHECK(samples.empty());
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    FUZZ_CHECK(samples.size() % AudioFormat::Channels == 0);
    // The limit, and the few frames the interpolation runs out over.
    FUZZ_CHECK(samples.size() / AudioFormat::Channels <=
               static_cast<std::size_t>(WaveLimits::MaxSeconds) * AudioFormat::Rate + 8);
    std::vector<std::int16_t> again;
    FUZZ_CHECK(DecodeWave(data, size, again, error));
    FUZZ_CHECK(again == samples);
    return 0;
}
