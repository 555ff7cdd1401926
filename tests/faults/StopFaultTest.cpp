// The game ended from outside while it plays: SIGTERM (a logout, a system
// shutdown) and SIGINT (Ctrl+C in the terminal it was started from) in the
// middle of a day, and the window closed by the window manager. Each takes
// the close button's path: the program ends with status 0, the plug-ins are
// released (no leak at exit in a sanitizer build) and the settings are saved.

#include "tests/faults/FaultRun.h"
#include "tests/support/XServer.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

namespace
{
struct SignalCase
{
    const char* name;
    int signal;
};

// clang-format off
const SignalCase SignalCases[] = {
    {"Sigterm", SIGTERM},
    {"Sigint",  SIGINT},
};
// clang-format on

class StopSignal : public testing::TestWithParam<SignalCase>
{
};

TEST_P(StopSignal, DuringADayEndsTheGameCleanlyWithTheSettingsSaved)
{
#if !defined(KORVEX_SCRIPTED_CTRLDEV)
    GTEST_SKIP() << "the scripted input plug-in of tests/e2e is not part of this build";
#else
    FaultRun run;
    ASSERT_TRUE(run.MakeProgramFolder({{"ctrldev.so", KORVEX_SCRIPTED_CTRLDEV}}));
    const std::string script = run.File("day.keys");
    WriteFileText(script, IntoADayKeys);
    const Bytes before = PutPlayerSettings(run);
    const ino_t oldFile = FileIdOf(run.Run().SettingsFile());

    ASSERT_TRUE(run.Start(Headless({"KORVEX_KEY_SCRIPT=" + script})));
    ASSERT_TRUE(run.WaitForOutput({"scripted keys: in the day"})) << run.Output();
    EXPECT_EQ(run.StopWith(GetParam().signal), 0) << run.Output();

    EXPECT_EQ(ReadFileBytes(run.Run().SettingsFile()), before);
    EXPECT_NE(FileIdOf(run.Run().SettingsFile()), oldFile);
#endif
}

INSTANTIATE_TEST_SUITE_P(Faults, StopSignal, testing::ValuesIn(SignalCases),
                         [](const testing::TestParamInfo<SignalCase>& fault)
                         { return std::string(fault.param.name); });

// openbox now and then leaves a new window unmapped, and SDL then waits for
// the map without end: a start whose window is not on the screen within
// WindowDeadline is ended and tried again. The fault under test comes after.
constexpr int StartAttempts = 3;

TEST(WindowManager, ClosingTheWindowEndsTheGameCleanlyWithTheSettingsSaved)
{
    const std::string missing = XServer::MissingPrograms(true);
    if (!missing.empty() || access(Xdotool, X_OK) != 0)
        GTEST_SKIP() << "needs Xvfb, openbox, xprop and xdotool (scripts/setup installs them)";
    XServer server;
    ASSERT_TRUE(server.IsRunning()) << server.Problem();
    FaultRun run;
    const Bytes before = PutPlayerSettings(run);
    const ino_t oldFile = FileIdOf(run.Run().SettingsFile());

    // SDL's software renderer only: the plain renderer draws and no GL
    // driver is loaded, so LeakSanitizer can check the whole run. What the
    // X11 libraries keep until the end is theirs (KORVEX_LEAK_SUPPRESSIONS).
    const std::vector<std::string> environment = {
        "DISPLAY=" + server.Display(), "SDL_VIDEODRIVER=x11", "SDL_RENDER_DRIVER=software",
        std::string("LSAN_OPTIONS=suppressions=") + KORVEX_LEAK_SUPPRESSIONS};
    std::string window;
    for (int attempt = 0; attempt < StartAttempts && window.empty(); ++attempt)
    {
        ASSERT_TRUE(run.Start(environment));
        window = FindShownGameWindow(server.Display());
        if (window.empty())
        {
            run.Run().Stop();
            run.WaitForExit();
        }
    }
    ASSERT_FALSE(window.empty()) << "the window never came on the screen:\n" << run.Output();
    ASSERT_TRUE(run.WaitForOutput({ListeningMark})) << run.Output();

    // What a player does: the window manager's close keys, Alt+F4 in
    // openbox, on the active window. openbox asks the window to close
    // (WM_DELETE_WINDOW), as its close button does.
    const std::vector<std::string> onDisplay = {"DISPLAY=" + server.Display()};
    ASSERT_EQ(RunProgram({Xdotool, "windowactivate", "--sync", window}, onDisplay).exitCode, 0);
    ASSERT_EQ(RunProgram({Xdotool, "key", "alt+F4"}, onDisplay).exitCode, 0);
    EXPECT_EQ(run.WaitForExit(), 0) << run.Output();

    EXPECT_EQ(ReadFileBytes(run.Run().SettingsFile()), before);
    EXPECT_NE(FileIdOf(run.Run().SettingsFile()), oldFile);
}
} // namespace
