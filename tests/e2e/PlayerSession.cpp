/*
 * Plays one fixed session through real key presses and checks a screenshot after each stage, then
 * checks the settings file it leaves. The stages depend on each other: each starts on the screen
 * where the keys before it ended. The settings check expects the one Left press made in the
 * options.
 */
#include "tests/e2e/PlayerSession.h"

#include "tests/e2e/E2e.h"

#include <gtest/gtest.h>

void PlayOptionsADayAndTheConsole(XKeys& keys, const std::function<Screenshot()>& shoot)
{
    // The options open with "Exit" selected; five times Up reaches the music.
    keys.Press({"Down", "Return", "Up", "Up", "Up", "Up", "Up", "Left"});
    const Screenshot options = shoot();
    EXPECT_EQ(options.Shows(), Screen::Options) << ScreenName(options.Shows());
    // Rows count from 0 and "Exit" is row 7, so five steps up end at row 2.
    EXPECT_EQ(options.OptionsSelection(), 2);

    keys.Press({"Escape", "Return"});
    const Screenshot dayStart = shoot();
    // A failure returns from this function only; the caller goes on, with the program still on
    // whatever screen it shows.
    ASSERT_EQ(dayStart.Shows(), Screen::Play) << ScreenName(dayStart.Shows());
    EXPECT_TRUE(dayStart.HudShown());
    // The player starts at (180, 97), feet down: the face is above that.
    const auto [startX, startY] = dayStart.SkinCentre();
    EXPECT_NEAR(startX, 180, 8);
    EXPECT_NEAR(startY, 80, 16);

    keys.Hold("Right", std::chrono::milliseconds(700));
    keys.Press({"Up"});
    const Screenshot walked = shoot();
    EXPECT_EQ(walked.Shows(), Screen::Play) << ScreenName(walked.Shows());
    EXPECT_GT(walked.SkinCentre().first, startX + 20) << "the player walked right";

    keys.Press({"F11"});
    keys.Type("a=1");
    keys.Press({"Return"});
    keys.Type("set");
    keys.Press({"Return"});
    const Screenshot console = shoot();
    EXPECT_EQ(console.Shows(), Screen::PlayWithConsole) << ScreenName(console.Shows());
    // The console goes first, then Escape leaves the day.
    keys.Press({"F11", "Escape"});
}

void ExpectSettingsOfTheSession(const std::string& path)
{
    const SavedSettings settings = ReadSavedSettings(path);
    ASSERT_TRUE(settings.read) << path << ": " << settings.size << " bytes";
    EXPECT_EQ(settings.size, 50u);
    EXPECT_EQ(settings.musicVolume, 70);
    EXPECT_EQ(settings.soundVolume, 100);
    EXPECT_EQ(settings.bindings, DefaultBindings);
}
