// The real program with its real plug-ins on an X server of the test's own,
// played with real X key events as a player plays it: the menu, the
// options, a day, the console, quitting; and what a player expects to find
// at the next start.

#include "tests/e2e/PlayerSession.h"
#include "tests/e2e/XvfbGame.h"
#include "tests/support/XServer.h"

#include <filesystem>

namespace
{
class UnderXvfb : public XvfbGame
{
protected:
    // Starts the game and waits until its window has the focus and its
    // loop runs: the first screenshot shows the menu.
    void StartGame()
    {
        m_shots = 0;
        ASSERT_TRUE(
            m_run.Start({m_folder + "/ambrel",
                         {},
                         {},
                         {"DISPLAY=" + m_server->Display(), "SDL_VIDEODRIVER=x11", NoLeakCheck},
                         ""}));
        ASSERT_TRUE(m_keys->Focus("Ambrel", StartDeadline)) << m_run.Output();
        ASSERT_TRUE(WaitForTitleOnScreen(m_server->Display(), StartDeadline)) << m_run.Output();
        const Screenshot menu = Shoot();
        ASSERT_EQ(menu.Shows(), Screen::Menu) << m_run.Output();
        ASSERT_EQ(menu.MenuSelection(), 0);
    }

    // From the menu: Escape ends the game, which must end well.
    void QuitFromTheMenu()
    {
        m_keys->Press({"Escape"});
        EXPECT_EQ(m_run.WaitForExit(ExitDeadline), 0) << m_run.Output();
    }
};

TEST_F(UnderXvfb, APlayerChangesTheMusicPlaysADayUsesTheConsoleAndQuits)
{
    LogViewerProcess viewer(BuildProgramFile("tracedock"), m_run);
    ASSERT_TRUE(viewer.Start(StartDeadline));
    ASSERT_FALSE(std::filesystem::exists(m_run.SettingsFile())) << "a first start";
    ASSERT_NO_FATAL_FAILURE(StartGame());

    PlayOptionsADayAndTheConsole(*m_keys, [&] { return Shoot(); });
    QuitFromTheMenu();
    ExpectSettingsOfTheSession(m_run.SettingsFile());

    // The viewer got the program's log lines, the renderer's first among them.
    ASSERT_EQ(viewer.Stop(), 0);
    bool rendererLine = false;
    for (const std::string& message : viewer.Messages())
        rendererLine = rendererLine || message.rfind("gfxd3d: drawing with", 0) == 0;
    EXPECT_TRUE(rendererLine) << m_run.Output();
}

TEST_F(UnderXvfb, UpMovesOnTheMenuAndNeverStartsARebindInTheOptions)
{
    ASSERT_NO_FATAL_FAILURE(StartGame());

    // Up is also the jump binding, which chooses: it must only move.
    m_keys->Press({"Up"});
    const Screenshot menu = Shoot();
    ASSERT_EQ(menu.Shows(), Screen::Menu) << ScreenName(menu.Shows());
    EXPECT_EQ(menu.MenuSelection(), 2);

    // From "Exit" Up selects the action key's entry; had it also chosen it,
    // the x that follows would become the action key.
    m_keys->Press({"o", "Up", "x"});
    const Screenshot options = Shoot();
    EXPECT_EQ(options.Shows(), Screen::Options);
    EXPECT_EQ(options.OptionsSelection(), 6);
    m_keys->Press({"Escape"});
    QuitFromTheMenu();

    EXPECT_EQ(ReadSavedSettings(m_run.SettingsFile()).bindings, DefaultBindings);
}

TEST_F(UnderXvfb, ChangedKeysAndVolumesAreKeptAtTheNextStart)
{
    ASSERT_NO_FATAL_FAILURE(StartGame());
    // The action key becomes x; music up to 90, sound down to 90.
    m_keys->Press({"o", "Up", "Return", "x", "Up", "Up", "Up", "Up", "Right", "Up", "Left"});
    EXPECT_EQ(Shoot().OptionsSelection(), 1);
    m_keys->Press({"Escape"});
    QuitFromTheMenu();

    SavedSettings expected;
    expected.bindings = DefaultBindings;
    expected.bindings[3] = KeyX;
    const SavedSettings first = ReadSavedSettings(m_run.SettingsFile());
    EXPECT_EQ(first.bindings, expected.bindings);
    EXPECT_EQ(first.musicVolume, 90);
    EXPECT_EQ(first.soundVolume, 90);

    // The next start knows x: it chooses "Options" on the menu.
    ASSERT_NO_FATAL_FAILURE(StartGame());
    m_keys->Press({"Down", "x"});
    EXPECT_EQ(Shoot().Shows(), Screen::Options);
    m_keys->Press({"Escape"});
    QuitFromTheMenu();

    const SavedSettings second = ReadSavedSettings(m_run.SettingsFile());
    EXPECT_EQ(second.bindings, expected.bindings);
    EXPECT_EQ(second.musicVolume, 90);
    EXPECT_EQ(second.soundVolume, 90);
}
} // namespace
