// The display taken from under the game, on an Xvfb of the test's own
// without a window manager: the game's window destroyed by another program
// (xdotool windowclose; Xlib's default handler made the first X error about it
// end the process in the middle of a frame, with SIGSEGV), and the X server
// ended while the game runs. The first takes the close button's path and
// exits with status 0; the second cannot talk to X any more, says so and
// exits with status 1. Both leave the settings saved.

#include "tests/faults/FaultRun.h"
#include "tests/support/XServer.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
const char* const WindowDestroyedLine = "The window \"Ambrel\" was destroyed by another program";
const char* const ConnectionLostLine = "The connection to the X server of display";

struct RendererCase
{
    const char* name;
    std::vector<std::string> environment;
};

// As a player's machine draws (gfxd3d on Mesa's GL, whose own leaks
// LeakSanitizer cannot name), and with SDL's software renderer only (the
// plain renderer, no GL driver), where LeakSanitizer checks the whole run.
const RendererCase RendererCases[] = {
    {"Accelerated", {"ASAN_OPTIONS=detect_leaks=0"}},
    {"Plain",
     {"SDL_RENDER_DRIVER=software",
      std::string("LSAN_OPTIONS=suppressions=") + KORVEX_LEAK_SUPPRESSIONS}},
};

class WindowLoss : public testing::TestWithParam<RendererCase>
{
protected:
    void SetUp() override
    {
#if !defined(KORVEX_SCRIPTED_CTRLDEV)
        GTEST_SKIP() << "the scripted input plug-in of tests/e2e is not part of this build";
#else
        if (!XServer::MissingPrograms(false).empty() || access(Xdotool, X_OK) != 0)
            GTEST_SKIP() << "needs Xvfb, xprop and xdotool (scripts/setup installs them)";
        ASSERT_TRUE(m_server.IsRunning()) << m_server.Problem();
        ASSERT_TRUE(m_run.MakeProgramFolder({{"ctrldev.so", KORVEX_SCRIPTED_CTRLDEV}}));
        m_before = PutPlayerSettings(m_run);
        m_oldFile = FileIdOf(m_run.Run().SettingsFile());
#endif
    }

    // Starts the game and waits until its loop runs (the settings are read
    // by then) and its window is on the screen; the window's id for xdotool.
    std::string StartOnTheServer()
    {
        const std::string script = m_run.File("title.keys");
        WriteFileText(script, "wait 10\nsay on the title\n");
        std::vector<std::string> environment = {
            "DISPLAY=" + m_server.Display(), "SDL_VIDEODRIVER=x11", "KORVEX_KEY_SCRIPT=" + script};
        environment.insert(environment.end(), GetParam().environment.begin(),
                           GetParam().environment.end());
        if (!m_run.Start(environment) || !m_run.WaitForOutput({"scripted keys: on the title"}))
            return "";
        // Only now: SDL gives the window a new X window for a GL renderer.
        return FindShownGameWindow(m_server.Display());
    }

    void ExpectTheSettingsSaved()
    {
        EXPECT_EQ(ReadFileBytes(m_run.Run().SettingsFile()), m_before);
        EXPECT_NE(FileIdOf(m_run.Run().SettingsFile()), m_oldFile)
            << "settings.dat was not written";
    }

    XServer m_server{XServer::Options{"1024x768x24", false}};
    FaultRun m_run;
    Bytes m_before;
    ino_t m_oldFile = 0;
};

TEST_P(WindowLoss, DestroyedByAnotherProgramEndsTheGameCleanlyWithTheSettingsSaved)
{
    const std::string window = StartOnTheServer();
    ASSERT_FALSE(window.empty()) << m_run.Output();

    ASSERT_EQ(
        RunProgram({Xdotool, "windowclose", window}, {"DISPLAY=" + m_server.Display()}).exitCode,
        0);
    EXPECT_EQ(m_run.WaitForExit(), 0) << m_run.Output();

    EXPECT_NE(m_run.Output().find(WindowDestroyedLine), std::string::npos) << m_run.Output();
    // Neither Xlib's report of a fatal error nor ours of an ignored one:
    // errors about the destroyed window are expected.
    EXPECT_EQ(m_run.Output().find("X Error"), std::string::npos) << m_run.Output();
    EXPECT_EQ(m_run.Output().find("An X error was ignored"), std::string::npos) << m_run.Output();
    ExpectTheSettingsSaved();
}

TEST_P(WindowLoss, TheXServerEndingUnderTheGameSavesTheSettingsAndSaysSo)
{
    ASSERT_FALSE(StartOnTheServer().empty()) << m_run.Output();

    m_server.Stop();
    EXPECT_EQ(m_run.WaitForExit(), 1) << m_run.Output();

    EXPECT_NE(m_run.Output().find(ConnectionLostLine), std::string::npos) << m_run.Output();
    ExpectTheSettingsSaved();
}

INSTANTIATE_TEST_SUITE_P(Faults, WindowLoss, testing::ValuesIn(RendererCases),
                         [](const testing::TestParamInfo<RendererCase>& renderer)
                         { return std::string(renderer.param.name); });
} // namespace
