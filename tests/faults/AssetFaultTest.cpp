// Content files that are gone or damaged: every kind the asset project
// names (the three image formats, the font, a sound, the music) and the
// project itself. The game runs on without what it could not read, names
// the file in the log, and ends cleanly with the player's settings kept.

#include "tests/faults/FaultRun.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace
{
enum class Damage
{
    Missing,
    NotItsFormat,
    // The first half of it: a copy that stopped half-way.
    CutShort,
};

struct AssetCase
{
    const char* name;
    // The program folder's entry the file lies in, and the file in it
    // (empty for the asset project itself, which lies in the folder).
    const char* folder;
    const char* file;
    Damage damage;
    std::vector<const char*> said;
};

// Text where a picture, a font or a sound should be.
constexpr const char* Garbage = "<html><body>404 - the download did not finish</body></html>\n";

// clang-format off
const AssetCase AssetCases[] = {
    {"BmpMissing",        "images", "Back.bmp",         Damage::Missing,      {"Image Back skipped: images\\Back.bmp is missing"}},
    {"BmpDamaged",        "images", "Back.bmp",         Damage::NotItsFormat, {"Image Back skipped: images\\Back.bmp"}},
    {"TgaMissing",        "images", "Sprites.tga",      Damage::Missing,      {"Image Sprites skipped: images\\Sprites.tga is missing"}},
    {"TgaDamaged",        "images", "Sprites.tga",      Damage::NotItsFormat, {"Image Sprites skipped: images\\Sprites.tga"}},
    {"IgfMissing",        "images", "Machines.igf",     Damage::Missing,      {"Image Machines skipped: images\\Machines.igf is missing"}},
    {"IgfDamaged",        "images", "Machines.igf",     Damage::NotItsFormat, {"Image Machines skipped: images\\Machines.igf"}},
    {"FontMissing",       "fonts",  "spleen-8x16.pcf",  Damage::Missing,      {"Font TIG skipped: fonts\\spleen-8x16.pcf is missing"}},
    {"FontDamaged",       "fonts",  "spleen-8x16.pcf",  Damage::NotItsFormat, {"Font TIG skipped: fonts\\spleen-8x16.pcf: not a font file"}},
    {"SoundMissing",      "sounds", "Broken.wav",       Damage::Missing,      {"Sound Broken skipped: sounds\\Broken.wav: the file is missing"}},
    {"SoundDamaged",      "sounds", "Broken.wav",       Damage::NotItsFormat, {"Sound Broken skipped: sounds\\Broken.wav: not a WAV file"}},
    {"MusicMissing",      "sounds", "TitleTheme.ogg",   Damage::Missing,      {"TitleTheme.ogg cannot be played: the file cannot be opened"}},
    {"MusicDamaged",      "sounds", "TitleTheme.ogg",   Damage::NotItsFormat, {"TitleTheme.ogg cannot be played: it is no Ogg Vorbis file"}},
    {"ProjectMissing",    "Ambrel.assetproject", "",    Damage::Missing,      {"could not load", "The asset project", "could not be read"}},
    {"ProjectDoesNotParse", "Ambrel.assetproject", "",  Damage::CutShort,     {"Parse Error", "could not load", "could not be read"}},
    {"ProjectNotAProject", "Ambrel.assetproject", "",   Damage::NotItsFormat, {"no AssetProject in", "could not be read"}},
};
// clang-format on

class Assets : public testing::TestWithParam<AssetCase>
{
};

TEST_P(Assets, TheGameRunsOnWithoutWhatItCouldNotRead)
{
    const AssetCase& fault = GetParam();
    FaultRun run;
    // The damaged entry is the test's own: a copy of the folder, or a file
    // in place of the asset project.
    const bool isProject = *fault.file == '\0';
    const std::string entry = run.CopyOfProgramEntry(fault.folder);
    ASSERT_FALSE(entry.empty());
    const std::string damaged = isProject ? entry : entry + "/" + fault.file;
    switch (fault.damage)
    {
    case Damage::Missing:
        fs::remove(damaged);
        break;
    case Damage::NotItsFormat:
        WriteFileText(damaged, Garbage);
        break;
    case Damage::CutShort:
        fs::resize_file(damaged, fs::file_size(damaged) / 2);
        break;
    }
    ASSERT_TRUE(run.MakeProgramFolder({{fault.folder, entry}}));
    const Bytes before = PutPlayerSettings(run);
    const ino_t oldFile = FileIdOf(run.Run().SettingsFile());

    ASSERT_TRUE(run.Start(Headless()));
    std::vector<std::string> said(fault.said.begin(), fault.said.end());
    said.push_back(ListeningMark);
    ASSERT_TRUE(run.WaitForOutput(said)) << run.Output();
    EXPECT_EQ(run.StopWith(SIGTERM), 0) << run.Output();

    EXPECT_EQ(ReadFileBytes(run.Run().SettingsFile()), before);
    EXPECT_NE(FileIdOf(run.Run().SettingsFile()), oldFile);
}

INSTANTIATE_TEST_SUITE_P(Faults, Assets, testing::ValuesIn(AssetCases),
                         [](const testing::TestParamInfo<AssetCase>& fault)
                         { return std::string(fault.param.name); });
} // namespace
