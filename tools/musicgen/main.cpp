// musicgen: synthesises a tune (*.tune) and writes it as Ogg Vorbis.
//
//   musicgen TUNE_FILE OUTPUT_FILE
//
// 44100 Hz stereo; the file loops without a seam (see Tune.h).

#include "tools/musicgen/OggEncoder.h"
#include "tools/musicgen/Tune.h"

#include <cstdio>
#include <filesystem>

namespace
{
constexpr int SampleRate = 44100;
// Headroom for the encoder, whose output may overshoot the input a little.
constexpr double Peak = 0.85;
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: musicgen TUNE_FILE OUTPUT_FILE\n");
        return 2;
    }
    try
    {
        const Tune tune = ReadTune(argv[1]);
        CMixBuffer mix = RenderTune(tune, SampleRate);
        mix.Normalise(Peak);
        const auto bytes =
            EncodeOggVorbis(mix, tune.quality, std::filesystem::path(argv[1]).stem().string());
        if (bytes.empty())
        {
            std::fprintf(stderr, "musicgen: the Vorbis encoder refused the settings\n");
            return 1;
        }
        WriteFileBytes(argv[2], bytes);
    }
    catch (const CContentError& error)
    {
        std::fprintf(stderr, "musicgen: %s\n", error.what());
        return 1;
    }
    return 0;
}
