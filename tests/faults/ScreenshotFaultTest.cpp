// F3 where files are already there or the disk is full: the shots of an
// earlier session are never written over, a program folder that cannot take
// the whole file gives way to the save folder, and the log says where each
// shot went.

#include "imaging/ImageData.h"
#include "imaging/ImageLoader.h"
#include "tests/faults/FaultRun.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace
{
// Two shots on the title menu, then out of the game.
constexpr const char* TwoShots = R"(
wait 10
press F3
wait 5
press F3
wait 5
press Escape
)";

// A screenshot as the game writes it: a whole 640 x 480 TGA.
bool IsWholeScreenshot(const std::string& path)
{
    CImageFormat* tga = CImageLoader::Get().GetFormat("TGA Image");
    std::unique_ptr<ImageData> shot(tga != nullptr ? tga->LoadImage(path.c_str()) : nullptr);
    return shot != nullptr && shot->GetWidth() == 640 && shot->GetHeight() == 480 &&
           fs::file_size(path) == 18u + 640u * 480u * 3u;
}

// The line the game logs for a shot written to the file.
std::string SavedLine(const std::string& folder, const char* file)
{
    return "Screenshot saved: " + (fs::canonical(folder) / file).string();
}

// Plays the script in the run's program folder; false when it did not end well.
bool PlayShots(FaultRun& run)
{
    const std::string script = run.File("shots.keys");
    WriteFileText(script, TwoShots);
    return run.Start(Headless({"KORVEX_KEY_SCRIPT=" + script})) && run.WaitForExit() == 0;
}
} // namespace

TEST(Screenshots, OfAnEarlierSessionAreKeptAndTheNewOnesTakeTheFreeNumbers)
{
#if !defined(KORVEX_SCRIPTED_CTRLDEV)
    GTEST_SKIP() << "the scripted input plug-in of tests/e2e is not part of this build";
#else
    FaultRun run;
    ASSERT_TRUE(run.MakeProgramFolder({{"ctrldev.so", KORVEX_SCRIPTED_CTRLDEV}}));
    const std::string folder = run.File("program");
    WriteFileText(folder + "/shot1.tga", "yesterday's first");
    WriteFileText(folder + "/shot3.tga", "yesterday's third");

    ASSERT_TRUE(PlayShots(run)) << run.Output();

    EXPECT_EQ(ReadFileText(folder + "/shot1.tga"), "yesterday's first");
    EXPECT_EQ(ReadFileText(folder + "/shot3.tga"), "yesterday's third");
    for (const char* shot : {"shot2.tga", "shot4.tga"})
    {
        EXPECT_TRUE(IsWholeScreenshot(folder + "/" + shot)) << shot;
        EXPECT_NE(run.Output().find(SavedLine(folder, shot)), std::string::npos)
            << SavedLine(folder, shot) << " in:\n"
            << run.Output();
    }
    EXPECT_FALSE(fs::exists(folder + "/shot5.tga"));
#endif
}

TEST(Screenshots, ThatAFullProgramFolderCannotTakeGoToTheSaveFolder)
{
#if !defined(KORVEX_SCRIPTED_CTRLDEV)
    GTEST_SKIP() << "the scripted input plug-in of tests/e2e is not part of this build";
#else
    FaultRun run;
    // Room for the program and its links, not for a shot of 900 KB: the
    // file can be made, and the disk fills while it is written.
    const std::string folder = run.File("program");
    const auto room = fs::file_size(fs::path(KORVEX_PROGRAM_DIR) / "ambrel") + 256 * 1024;
    SmallDisk disk(folder, std::to_string(room));
    if (!disk.Problem().empty())
        GTEST_SKIP() << "a tmpfs cannot be mounted here (" << disk.Problem()
                     << "); this test needs root";
    ASSERT_TRUE(run.MakeProgramFolder({{"ctrldev.so", KORVEX_SCRIPTED_CTRLDEV}}));

    ASSERT_TRUE(PlayShots(run)) << run.Output();

    EXPECT_FALSE(fs::exists(folder + "/shot1.tga")) << "a shot cut short is left behind";
    const std::string save = run.Run().SaveFolder();
    for (const char* shot : {"shot1.tga", "shot2.tga"})
    {
        EXPECT_TRUE(IsWholeScreenshot(save + "/" + shot)) << shot;
        EXPECT_NE(run.Output().find(SavedLine(save, shot)), std::string::npos)
            << SavedLine(save, shot) << " in:\n"
            << run.Output();
    }
#endif
}
