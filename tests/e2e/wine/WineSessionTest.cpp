// The Windows program, unpacked from its zip, under wine on an X server of
// the suite's own, played with real X key events as a player plays it: the
// menu, the options with the music turned down, a day, the console, quitting;
// settings.dat in the prefix's %APPDATA%, and tracedock.exe receiving the
// program's log lines. Once with Direct3D 8 and a sound server whose null
// sink plays the music, once where Direct3D 8 is missing (wine leaves out
// d3d8.dll), so that the plain renderer draws through DirectDraw, and there
// is no audio device at all, so that the silent devices take over.

#include "tests/e2e/E2e.h"
#include "tests/e2e/PlayerSession.h"
#include "tests/e2e/wine/WineGame.h"

#include <algorithm>
#include <filesystem>

namespace
{
struct WineSetup
{
    const char* name;
    // A pulseaudio server with a null sink; without it, no sound server to
    // reach and nothing in ALSA's configuration: no audio device.
    bool nullSink;
    // For ambrel.exe, over the prefix's.
    std::vector<std::string> environment;
    // Log lines the viewer must receive, and must not, by their beginnings.
    std::vector<std::string> lines;
    std::vector<std::string> absent;
};

const WineSetup Setups[] = {
    {"Direct3DAndANullSink",
     true,
     {},
     {"gfxd3d: drawing with Direct3D 8 on "},
     {"[Warning]sfxdev: no audio device", "[Warning]tunedev: no audio device",
      "[Warning]tuneplay: no audio device"}},
    {"DirectDrawWithoutAudioDevice",
     false,
     {"WINEDLLOVERRIDES=mscoree,mshtml,d3d8=", "ALSA_CONFIG_PATH=/dev/null"},
     {"gfxd3d: no Direct3D 8 here", "gfxplain: showing the frame through DirectDraw",
      "[Warning]sfxdev: no audio device could be opened: DirectSoundCreate8 failed",
      "[Warning]tunedev: no audio device could be opened: DirectSoundCreate8 failed",
      "[Warning]tuneplay: no audio device could be opened: DirectSoundCreate8 failed"},
     {}},
};

void PrintTo(const WineSetup& setup, std::ostream* out)
{
    *out << setup.name;
}

class UnderWine : public WineGame, public testing::WithParamInterface<WineSetup>
{
protected:
    // The game's environment for the setup, with its sound server.
    std::vector<std::string> GameEnvironment()
    {
        std::vector<std::string> environment = GetParam().environment;
        if (GetParam().nullSink)
        {
            m_sink = std::make_unique<PulseNullSink>();
            EXPECT_TRUE(m_sink->IsRunning()) << m_sink->Problem();
            environment.push_back("PULSE_SERVER=" + m_sink->Server());
        }
        else
        {
            environment.push_back("PULSE_SERVER=unix:" + m_folder.File("no-sound-server"));
        }
        return environment;
    }

    std::unique_ptr<PulseNullSink> m_sink;
};

bool Received(const std::vector<std::string>& messages, const std::string& beginning)
{
    return std::any_of(messages.begin(), messages.end(),
                       [&](const std::string& message)
                       { return message.rfind(beginning, 0) == 0; });
}

TEST_P(UnderWine, APlayerChangesTheMusicPlaysADayUsesTheConsoleAndQuits)
{
    const std::vector<std::string> environment = GameEnvironment();
    WineLogViewer viewer(m_folder.Path().string());
    ASSERT_TRUE(viewer.Start(WineProgram({"tracedock.exe"}, {}, ""), StartDeadline))
        << ReadFileText(viewer.OutputFile());
    ASSERT_FALSE(std::filesystem::exists(SettingsFile())) << "a first start";
    ASSERT_NO_FATAL_FAILURE(StartGame(environment));
    const Screenshot menu = Shoot();
    ASSERT_EQ(menu.Shows(), Screen::Menu) << ScreenName(menu.Shows());
    EXPECT_EQ(menu.MenuSelection(), 0);
    EXPECT_FALSE(menu.HudShown());
    EXPECT_TRUE(std::filesystem::exists(ProgramFolder() + "/shot1.tga"));
    if (m_sink)
    {
        EXPECT_GT(m_sink->LoudestSample(std::chrono::seconds(1)), 500)
            << "the title music is not heard on the null sink";
    }

    PlayOptionsADayAndTheConsole(Keys(), [&] { return Shoot(); });
    Keys().Press({"Escape"});
    EXPECT_EQ(m_game.WaitForExit(ExitDeadline), 0) << Output();
    ExpectSettingsOfTheSession(SettingsFile());

    ASSERT_EQ(viewer.Stop(), 0) << ReadFileText(viewer.OutputFile());
    const std::vector<std::string> messages = viewer.Messages();
    for (const std::string& line : GetParam().lines)
        EXPECT_TRUE(Received(messages, line)) << line << "\n" << ReadFileText(viewer.OutputFile());
    EXPECT_TRUE(
        Received(messages, "Screenshot saved: " + WindowsPath(ProgramFolder()) + "\\shot1.tga"))
        << ReadFileText(viewer.OutputFile());
    for (const std::string& line : GetParam().absent)
        EXPECT_FALSE(Received(messages, line)) << line;
}

INSTANTIATE_TEST_SUITE_P(Windows, UnderWine, testing::ValuesIn(Setups),
                         [](const auto& setup) { return std::string(setup.param.name); });
} // namespace
