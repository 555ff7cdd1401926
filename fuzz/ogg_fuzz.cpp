// Reads arbitrary bytes as a music file, as tuneplay does (the page walk
// that finds a chained file's links, stb_vorbis, the converter), plays it
// through once and a second time looping, and holds the stream to what the
// mixer relies on: a read gives at most what was asked, a piece that does
// not loop comes to an end, and playing it again gives the same frames.

#include "fuzz/FuzzSupport.h"
#include "plugins/common/audio/AudioSource.h"
#include "plugins/common/audio/OggVorbisStream.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
// Frames read at most: far more than a fuzzer's input decodes to once, and
// enough to go round a short loop many times.
constexpr std::size_t MostFrames = 4 * AudioFormat::Rate;
constexpr int BlockFrames = 700;

std::vector<std::int16_t> Play(COggVorbisStream& stream, bool& ended)
{
    std::vector<std::int16_t> played;
    std::int16_t block[BlockFrames * AudioFormat::Channels];
    ended = false;
    while (played.size() < MostFrames * AudioFormat::Channels)
    {
        const int got = stream.Read(block, BlockFrames);
        FUZZ_CHECK(got >= 0 && got <= BlockFrames);
        played.insert(played.end(), block, block + got * AudioFormat::Channels);
        if (got < BlockFrames)
        {
            ended = true;
            // What has ended stays ended.
            FUZZ_CHECK(stream.Read(block, BlockFrames) == 0);
            break;
        }
    }
    return played;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    COggVorbisStream stream;
    std::string error;
    if (!stream.Open(std::vector<std::uint8_t>(data, data + size), error))
    {
        FUZZ_CHECK(!error.empty());
        FUZZ_CHECK(!stream.IsOpen());
        return 0;
    }
    bool ended = false;
    const std::vector<std::int16_t> once = Play(stream, ended);
    FUZZ_CHECK(stream.Restart(false));
    bool endedAgain = false;
    FUZZ_CHECK(Play(stream, endedAgain) == once);
    FUZZ_CHECK(endedAgain == ended);
    // Looping, it ends only where it cannot start over: having played the
    // same as once.
    FUZZ_CHECK(stream.Restart(true));
    const std::vector<std::int16_t> looped = Play(stream, ended);
    FUZZ_CHECK(!ended || looped == once);
    return 0;
}
