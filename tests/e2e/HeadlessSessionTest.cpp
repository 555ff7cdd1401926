// The real program without an X server: SDL's dummy driver, where the
// accelerated renderer has nothing to draw with and the plain one takes
// over, and SDL's offscreen driver, where the accelerated one draws with
// Mesa's software GL. Neither has a keyboard, so the scripted input plug-in
// (keyscript/) stands in for ctrldev and plays a minute: every screen, a
// day until a machine breaks, the console, the results, the ending and
// game over. Every section and animation the game asks for must be there.

#include "tests/e2e/E2e.h"
#include "tests/e2e/Screens.h"

#include <gtest/gtest.h>

#include <ostream>

namespace
{
// The screenshots the script takes, in order.
// clang-format off
constexpr Screen ScriptedShots[] = {
    Screen::Menu, Screen::Options, Screen::Play, Screen::Play, Screen::PlayWithConsole,
    Screen::Results, Screen::Ending, Screen::GameOver};
// clang-format on

constexpr const char* MinuteOfPlay = R"(
# Menu, then the options: from "Exit" five times up to the music, one step down.
wait 10
press F3
press Down
press Return
press Up
press Up
press Up
press Up
press Up
press Left
wait 5
press F3
press Escape
# A day: walk, jump, wait for the first breakdown (25 seconds in), try a repair.
wait 5
press Return
wait 10
press F3
hold 1s Right
press Up
wait 1s
hold 2s Left
press Up
hold 0.5s Right
wait 22s
press F3
hold 2.5s Left Ctrl
# The console over the day.
press F11
wait 5
type a=1
press Return
type set
press Return
wait 5
press F3
press F11
press Escape
# The fifth day's results (D on the menu), the ending, game over (G).
wait 10
press D
wait 1s
press F3
press Left Ctrl
wait 4.6s
press F3
press Escape
wait 10
press G
wait 4.5s
press F3
press Escape
wait 10
press Escape
)";

struct DriverCase
{
    const char* driver;
    // The log line that tells which renderer draws.
    const char* rendererLine;
    bool leakCheck;
};

void PrintTo(const DriverCase& driver, std::ostream* out)
{
    *out << "SDL_VIDEODRIVER=" << driver.driver;
}

// clang-format off
const DriverCase Drivers[] = {
    {"dummy",     "gfxd3d: no accelerated renderer here", true},
    {"offscreen", "gfxd3d: drawing with",                 false},
};
// clang-format on

class Headless : public testing::TestWithParam<DriverCase>
{
};

TEST_P(Headless, AMinuteOfPlayFindsEveryAssetAndEndsWell)
{
    const DriverCase& driver = GetParam();
    GameRun run;
    const std::string folder = OwnProgramFolder(
        run, {{"ctrldev.so", std::string(KORVEX_SCRIPTED_PLUGINS) + "/ctrldev.so"}});
    ASSERT_FALSE(folder.empty());
    const std::string script = run.File("minute.keys");
    WriteFileText(script, MinuteOfPlay);
    for (int n = 1; n <= static_cast<int>(std::size(ScriptedShots)); ++n)
        FreshShotPath(folder, n);

    std::vector<std::string> environment = {"DISPLAY", "WAYLAND_DISPLAY",
                                            std::string("SDL_VIDEODRIVER=") + driver.driver,
                                            "KORVEX_KEY_SCRIPT=" + script};
    if (!driver.leakCheck)
        environment.push_back(NoLeakCheck);
    ASSERT_TRUE(run.Start({folder + "/ambrel", {}, {}, environment, ""}));
    ASSERT_EQ(run.WaitForExit(StartDeadline + std::chrono::seconds(120)), 0) << run.Output();

    const std::string log = run.Output();
    EXPECT_NE(log.find(driver.rendererLine), std::string::npos) << log;
    EXPECT_NE(log.find("scripted keys: done"), std::string::npos) << log;
    for (const char* fault : {"not found", "skipped", "[Error]"})
        EXPECT_EQ(log.find(fault), std::string::npos) << fault << " in:\n" << log;

    for (int n = 1; n <= static_cast<int>(std::size(ScriptedShots)); ++n)
    {
        const Screenshot shot =
            Screenshot::WaitFor(folder + "/shot" + std::to_string(n) + ".tga", ShotDeadline);
        EXPECT_EQ(shot.Shows(), ScriptedShots[n - 1])
            << "shot" << n << " shows " << ScreenName(shot.Shows());
    }
    EXPECT_EQ(ReadSavedSettings(run.SettingsFile()).musicVolume, 70);
}

INSTANTIATE_TEST_SUITE_P(Drivers, Headless, testing::ValuesIn(Drivers),
                         [](const testing::TestParamInfo<DriverCase>& driver)
                         { return std::string(driver.param.driver); });
} // namespace
