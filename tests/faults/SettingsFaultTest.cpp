// settings.dat damaged, a save folder that cannot be made or written, and a
// disk that fills up while the settings are written. Afterwards the file is
// always the old one or a whole new one, never something in between, and
// what could not be done is in the log, and on stderr where the player's
// settings are lost.

#include "game/AppSettings.h"
#include "tests/faults/FaultRun.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace
{
constexpr const char* NotSavedOnStderr = "The settings could not be saved to";

// Ends a run once it listens and has said what it says at the start:
// SIGTERM, exit status 0. What it says at exit is in the output afterwards.
void EndCleanly(FaultRun& run, const std::vector<std::string>& said)
{
    std::vector<std::string> texts = said;
    texts.push_back(ListeningMark);
    ASSERT_TRUE(run.WaitForOutput(texts)) << run.Output();
    EXPECT_EQ(run.StopWith(SIGTERM), 0) << run.Output();
}

struct DamagedFileCase
{
    const char* name;
    // What the player's file becomes before the start.
    Bytes (*damage)(const Bytes& whole);
    // Then grown to this size with zero bytes (sparse), or left as it is.
    std::uintmax_t grownTo;
    const char* said;
    // The music volume in the file written at exit.
    int musicVolume;
};

constexpr std::uintmax_t HugeFileBytes = 100ull * 1024 * 1024;

// clang-format off
const DamagedFileCase DamagedFiles[] = {
    {"Empty",
     [](const Bytes&) { return Bytes(); }, 0,
     "", CAppSettings::DefaultMusicVolume},
    {"CutShort",
     [](const Bytes& whole) { return Bytes(whole.begin(), whole.begin() + 20); }, 0,
     "settings.dat: the chunk claims", CAppSettings::DefaultMusicVolume},
    {"HeaderCutShort",
     [](const Bytes& whole) { return Bytes(whole.begin(), whole.begin() + 3); }, 0,
     "settings.dat: the header is cut short", CAppSettings::DefaultMusicVolume},
    {"WrongTag",
     [](const Bytes& whole) { Bytes other = whole; other[1] = 0xF2; return other; }, 0,
     "settings.dat: unknown tag 0xF200", CAppSettings::DefaultMusicVolume},
    {"HugeWithTheSettingsInFront",
     [](const Bytes& whole) { return whole; }, HugeFileBytes,
     "only the first 65536 are read", PlayerMusicVolume},
};
// clang-format on

class DamagedSettings : public testing::TestWithParam<DamagedFileCase>
{
};

TEST_P(DamagedSettings, AreReadAsFarAsTheyAreWholeAndReplacedByAWholeFile)
{
    const DamagedFileCase& fault = GetParam();
    FaultRun run;
    const std::string file = run.Run().SettingsFile();
    WriteFileBytes(file, fault.damage(PutPlayerSettings(run)));
    if (fault.grownTo != 0)
        fs::resize_file(file, fault.grownTo);

    ASSERT_TRUE(run.Start(Headless()));
    EndCleanly(run, {fault.said});

    const ReadBack after = ReadBackSettings(ReadFileBytes(file));
    EXPECT_TRUE(after.whole);
    EXPECT_EQ(after.musicVolume, fault.musicVolume);
    EXPECT_FALSE(fs::exists(file + ".new"));
}

INSTANTIATE_TEST_SUITE_P(Faults, DamagedSettings, testing::ValuesIn(DamagedFiles),
                         [](const testing::TestParamInfo<DamagedFileCase>& fault)
                         { return std::string(fault.param.name); });

TEST(SaveFolder, ThatCannotBeMadeLeavesTheGameRunningAndSaysTheSettingsAreLost)
{
    FaultRun run;
    // The data home is a file, so no folder can be made below it.
    const std::string dataHome = run.File("data-home-is-a-file");
    WriteFileText(dataHome, "");

    ASSERT_TRUE(run.Start(Headless({"XDG_DATA_HOME=" + dataHome})));
    EndCleanly(run, {"the save folder", "cannot be made"});
    EXPECT_NE(run.Output().find(NotSavedOnStderr), std::string::npos) << run.Output();
}

TEST(SaveFolder, ThatIsFullKeepsTheOldSettingsWhole)
{
    FaultRun run;
    SmallDisk disk(run.Run().SaveFolder(), "16k");
    if (!disk.Problem().empty())
        GTEST_SKIP() << "a tmpfs cannot be mounted here (" << disk.Problem()
                     << "); this test needs root";
    const Bytes before = PutPlayerSettings(run);
    ASSERT_TRUE(disk.Fill());

    ASSERT_TRUE(run.Start(Headless()));
    EndCleanly(run, {});

    for (const char* text : {"writing", NotSavedOnStderr})
        EXPECT_NE(run.Output().find(text), std::string::npos) << text << " in:\n" << run.Output();
    EXPECT_EQ(ReadFileBytes(run.Run().SettingsFile()), before);
    EXPECT_FALSE(fs::exists(run.Run().SettingsFile() + ".new"));
}

TEST(SaveFolder, ThatCannotBeWrittenKeepsTheOldSettingsWhole)
{
    FaultRun run;
    // Root writes into any folder whatever its mode, so root gets a file
    // system mounted read-only; anyone else a folder without write rights.
    std::unique_ptr<SmallDisk> disk;
    if (::geteuid() == 0)
    {
        disk = std::make_unique<SmallDisk>(run.Run().SaveFolder(), "64k");
        if (!disk->Problem().empty())
            GTEST_SKIP() << "a tmpfs cannot be mounted here (" << disk->Problem() << ")";
    }
    const Bytes before = PutPlayerSettings(run);
    if (disk)
        ASSERT_TRUE(disk->MakeReadOnly()) << std::strerror(errno);
    else
        fs::permissions(run.Run().SaveFolder(), fs::perms::owner_read | fs::perms::owner_exec);

    ASSERT_TRUE(run.Start(Headless()));
    EndCleanly(run, {});
    std::error_code ignored;
    if (!disk)
        fs::permissions(run.Run().SaveFolder(), fs::perms::owner_all, ignored);

    for (const char* text : {"settings.dat.new cannot be created", NotSavedOnStderr})
        EXPECT_NE(run.Output().find(text), std::string::npos) << text << " in:\n" << run.Output();

    EXPECT_EQ(ReadFileBytes(run.Run().SettingsFile()), before);
}
} // namespace
