// examples/bounce as a game developer builds it: copied out of the tree,
// built against the installed SDK alone, and played headless for a few
// seconds by the key script plug-in of the end-to-end tests (in place of
// ctrldev.so in its program folder) under SDL's dummy video driver, its
// sound going to SDL's disk driver.

#include "tests/sdk/Sdk.h"
#include "tests/support/GameRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace
{
constexpr Deadline RunDeadline = std::chrono::seconds(120);

// The title, a game with the paddle moving both ways, back to the title,
// out. F3 takes a screenshot of each screen.
constexpr const char* Script = R"(wait 1s
press F3
press space
hold 1.5s Right
press F3
hold 1s Left
press Escape
wait 0.5s
press Escape
)";

// The number of different colours in a screenshot (a 24-bit TGA, as the
// renderers write it); 0 when it cannot be read.
std::size_t ColoursOf(const std::string& path)
{
    const Bytes bytes = ReadFileBytes(path);
    if (bytes.size() < 18 || bytes[2] != 2 || bytes[16] != 24)
        return 0;
    std::set<std::uint32_t> colours;
    for (std::size_t at = 18u + bytes[0]; at + 3 <= bytes.size(); at += 3)
        colours.insert(
            static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16));
    return colours.size();
}

// How many 16-bit samples of the sound output are not silence.
std::size_t SoundingSamples(const std::string& path)
{
    const Bytes bytes = ReadFileBytes(path);
    std::size_t sounding = 0;
    for (std::size_t at = 0; at + 2 <= bytes.size(); at += 2)
        sounding += (bytes[at] | bytes[at + 1]) != 0 ? 1 : 0;
    return sounding;
}

TEST(SdkExample, BuildsFromTheSdkAloneAndPlaysHeadless)
{
    InstalledSdk sdk;
    ASSERT_EQ(sdk.Problem(), "");
    const std::string source = sdk.Scratch("bounce");
    fs::copy(KORVEX_EXAMPLE_DIR, source, fs::copy_options::recursive);
    const std::string build = sdk.Scratch("bounce-build");
    const ProgramResult built = sdk.Build(source, build);
    ASSERT_EQ(built.exitCode, 0) << built.output;
    EXPECT_EQ(built.output.find("warning"), std::string::npos) << built.output;

    // The program folder, as korvex_add_game lays it out.
    const std::string program = build + "/program";
    for (const char* file :
         {"bounce", "libkorvex.so.1", "gfxd3d.so", "gfxplain.so", "sfxdev.so", "tunedev.so",
          "tuneplay.so", "ctrldev.so", "libkvx_audio.so", "Bounce.assetproject",
          "images/Sprites.tga", "resources/icon-106.bmp", "sounds/Bounce.wav", "sounds/Pop.wav",
          "sounds/Miss.wav", "korvex.cfg"})
        EXPECT_TRUE(fs::exists(program + "/" + file)) << file;

    fs::remove(program + "/ctrldev.so");
    fs::copy_file(KORVEX_SCRIPTED_CTRLDEV, program + "/ctrldev.so");
    GameRun run;
    const std::string script = run.File("bounce.keys");
    WriteFileText(script, Script);
    const std::string sound = run.File("sound.raw");
    ASSERT_TRUE(run.Start({program + "/bounce",
                           {},
                           {},
                           {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=dummy",
                            "SDL_DISKAUDIOFILE=" + sound, "KORVEX_KEY_SCRIPT=" + script},
                           ""}));
    ASSERT_EQ(run.WaitForExit(RunDeadline), 0) << run.Output();

    const std::string log = run.Output();
    for (const char* line : {"Bounce: started", "scripted keys: done"})
        EXPECT_NE(log.find(line), std::string::npos) << line << " missing in:\n" << log;
    for (const char* fault : {"not found", "skipped", "[Error]", "[Warning]"})
        EXPECT_EQ(log.find(fault), std::string::npos) << fault << " in:\n" << log;

    // It drew the title and the game: the art's colours on the background.
    const std::string title = program + "/shot1.tga";
    const std::string game = program + "/shot2.tga";
    EXPECT_GE(ColoursOf(title), 5u);
    EXPECT_GE(ColoursOf(game), 5u);
    EXPECT_NE(ReadFileBytes(title), ReadFileBytes(game));
    // The ball met a wall or the paddle at least once: its sound was mixed.
    EXPECT_GT(SoundingSamples(sound), 1000u);
}
} // namespace
