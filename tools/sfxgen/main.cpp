// sfxgen: turns the sound recipes of a folder (*.sfx) into WAV files.
//
//   sfxgen SOURCE_FOLDER OUTPUT_FOLDER
//
// Every NAME.sfx becomes OUTPUT_FOLDER/NAME.wav: 44100 Hz, 16-bit, mono.

#include "tools/contentlib/Wav.h"
#include "tools/sfxgen/SoundRecipe.h"

#include <cstdio>
#include <filesystem>

namespace
{
// The rate the game's audio mixer runs at (AudioFormat::Rate of
// plugins/common/audio), so that the sound plug-in takes the effects as they
// are and resamples nothing at start-up.
constexpr int SampleRate = 44100;
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: sfxgen SOURCE_FOLDER OUTPUT_FOLDER\n");
        return 2;
    }
    try
    {
        for (const std::string& path : ListSources(argv[1], ".sfx"))
        {
            const CMixBuffer sound = RenderSound(ReadSoundRecipe(path), SampleRate);
            const std::string name = std::filesystem::path(path).stem().string();
            WriteFileBytes(std::string(argv[2]) + "/" + name + ".wav",
                           EncodeWav(sound.ToPcm16(), 1, SampleRate));
        }
    }
    catch (const CContentError& error)
    {
        std::fprintf(stderr, "sfxgen: %s\n", error.what());
        return 1;
    }
    return 0;
}
