// The title menu, the options and the game over screen: their keys, the
// mouse, what they show, and a press that is reported to one question only.

#include "game/GSGameOver.h"
#include "game/GSMenu.h"
#include "game/GSOptions.h"
#include "game/MenuPointer.h"
#include "game/StateParams.h"
#include "tests/game/GameHarness.h"

#include <gtest/gtest.h>

namespace
{
// The default bindings go in before the state starts, so the screen has its keys from the first
// frame. The cast is unchecked: the name and the type must be changed together. No frame has run
// on return, so nothing of the screen is drawn yet.
GSMenu* ShowMenu(GameHarness& game)
{
    game.UseDefaultBindings();
    return static_cast<GSMenu*>(game.Start("GSMenu"));
}

// Works as ShowMenu does. The options open on "Exit", which is the entry SelectOption counts its
// presses from.
GSOptions* ShowOptions(GameHarness& game)
{
    game.UseDefaultBindings();
    return static_cast<GSOptions*>(game.Start("GSOptions"));
}

// Moves the options' selection from "Exit" down to the entry.
void SelectOption(GameHarness& game, int entry)
{
    // One press more than the entry's number: the first Down wraps from "Exit" to entry 0, so
    // entry n takes n + 1 presses. Started from another entry, the same count lands elsewhere.
    for (int step = 0; step <= entry; ++step)
        game.PressKey(DIK_DOWN);
}

// Looks in the frame drawn last, so a frame must have run since the screen changed.
std::uint32_t ColourOf(GameHarness& game, const std::string& text)
{
    const DrawnText* drawn = game.renderer.FindText(text);
    // A missing text fails the test by name but does not stop it. The 0 returned equals none of
    // the colours the tests ask for, so the caller's comparison fails too.
    EXPECT_NE(drawn, nullptr) << text;
    return drawn != nullptr ? drawn->colour : 0;
}
} // namespace

TEST(Menu, ShortcutKeysLeadToTheirScreens)
{
    const struct
    {
        int key;
        const char* state;
    } cases[] = {{DIK_P, "GSGame"}, {DIK_O, "GSOptions"}, {DIK_G, "GSGameOver"}, {DIK_D, "GSDone"}};
    for (const auto& test : cases)
    {
        // A fresh game for each case, because the key replaces the menu that the next case has to
        // start from.
        GameHarness game;
        ShowMenu(game);
        // One frame is enough: Frame delivers the queued events after the update, so the new
        // screen is already on top when it returns.
        game.input.Tap(test.key);
        game.Frame();
        EXPECT_EQ(game.TopName(), test.state) << test.key;
        // The menu was replaced, not covered: a screen pushed over it would make the size 2.
        EXPECT_EQ(game.StackSize(), 1u);
        EXPECT_FALSE(game.app.IsShutdownRequested());
        // D is left out here because its screen does get parameters; they are checked after the
        // loop.
        if (test.key != DIK_D)
        {
            EXPECT_TRUE(game.Top()->Params().empty()) << test.key;
        }
    }

    // D: the fifth day's results with 13 hearts and no money of earlier days.
    GameHarness game;
    ShowMenu(game);
    // PressKey runs two frames, so the results screen has also been drawn when its text is looked
    // up below.
    game.PressKey(DIK_D);
    // Level counts from 0, so the fifth day is "4".
    EXPECT_EQ(game.Top()->GetParam("Level"), "4");
    EXPECT_EQ(game.Top()->GetParam("Goal"), "5");
    EXPECT_EQ(game.Top()->GetParam("Achieved"), "13");
    EXPECT_TRUE(game.renderer.HasText("You earned 500 Euro"));
}

TEST(Menu, EscapeQuits)
{
    GameHarness game;
    ShowMenu(game);
    game.PressKey(DIK_ESCAPE);
    // Quitting only raises a request. The harness has no main loop to act on it, so the second
    // frame of PressKey still runs.
    EXPECT_TRUE(game.app.IsShutdownRequested());
}

TEST(Menu, UpAndDownWrapAroundTheThreeEntries)
{
    GameHarness game;
    GSMenu* menu = ShowMenu(game);
    // The steps build on each other, starting from entry 0: Up wraps to 2, Up gives 1, Down gives
    // 2, Down wraps to 0, Down gives 1. Both ends are crossed once.
    const struct
    {
        int key;
        int selection;
    } steps[] = {{DIK_UP, 2}, {DIK_UP, 1}, {DIK_DOWN, 2}, {DIK_DOWN, 0}, {DIK_DOWN, 1}};
    for (const auto& step : steps)
    {
        game.PressKey(step.key);
        EXPECT_EQ(menu->GetSelection(), step.selection);
    }
    // Up (the default jump key) only moved: nothing was chosen.
    EXPECT_EQ(game.Top(), menu);
    EXPECT_FALSE(game.app.IsShutdownRequested());

    // The last step left entry 1 selected, so "Options" is drawn white and "Play Game" grey.
    EXPECT_EQ(ColourOf(game, "Options"), 0xFFFFFFFFu);
    EXPECT_EQ(ColourOf(game, "Play Game"), 0xFF808080u);
    EXPECT_EQ(game.renderer.FindText("Quit")->y, 450);
}

TEST(Menu, ChooseKeysAndThePlayersKeysChooseTheSelectedEntry)
{
    // Left Control is here as the default action key, Return and Space as keys that choose by
    // themselves.
    const struct
    {
        int downs;
        int key;
        const char* state; // empty: the game quits
    } cases[] = {
        {0, DIK_RETURN, "GSGame"},    {0, DIK_SPACE, "GSGame"},       {0, DIK_LCONTROL, "GSGame"},
        {1, DIK_RETURN, "GSOptions"}, {1, DIK_LCONTROL, "GSOptions"}, {2, DIK_RETURN, ""},
    };
    for (const auto& test : cases)
    {
        GameHarness game;
        ShowMenu(game);
        for (int i = 0; i < test.downs; ++i)
            game.PressKey(DIK_DOWN);
        game.PressKey(test.key);
        bool quits = *test.state == '\0';
        EXPECT_EQ(game.app.IsShutdownRequested(), quits) << test.downs << "/" << test.key;
        // When the game quits there is no next screen to compare, so the name is checked only for
        // the other cases.
        if (!quits)
        {
            EXPECT_EQ(game.TopName(), test.state) << test.downs << "/" << test.key;
        }
    }

    // Down and Return in one frame: the selection moves first.
    GameHarness game;
    ShowMenu(game);
    game.input.Tap(DIK_DOWN);
    game.input.Tap(DIK_RETURN);
    game.Frame();
    // Down takes the selection from 0 to 1 before Return chooses. Had Return been asked first,
    // "GSGame" would be on top.
    EXPECT_EQ(game.TopName(), "GSOptions");
}

TEST(Menu, ShowsTitleCreditsAndTheExplanation)
{
    GameHarness game;
    ShowMenu(game);
    // Start only pushes the state and delivers events; without this frame there would be no texts
    // or sections to find.
    game.Frame();
    EXPECT_EQ(game.renderer.SectionsNamed("Title.1")[0].x, 147);
    EXPECT_EQ(game.renderer.SectionsNamed("Title.2")[0].x, 316);
    const DrawnText* credit = game.renderer.FindText("Game by the Ambrel team");
    ASSERT_NE(credit, nullptr);
    EXPECT_EQ(credit->y, 116);
    EXPECT_EQ(credit->colour, 0xFF707030u);
    EXPECT_EQ(game.renderer.FindText("Music by the Ambrel team")->y, 131);
    const DrawnText* first = game.renderer.FindText("Earn money to get a presentable present");
    const DrawnText* last = game.renderer.FindText("repair key. Survive 5 shifts!");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(first->y, 160);
    EXPECT_EQ(last->y, 335);
    EXPECT_EQ(last->colour, 0xFF707070u);
    // Goes through whatever was drawn, so a line added to the menu must be centred on x 320 as
    // well.
    for (const DrawnText& text : game.renderer.Texts())
    {
        EXPECT_EQ(text.x, 320) << text.text;
        EXPECT_EQ(text.align, 'C') << text.text;
    }
}

TEST(Options, OpensOnExitAndWraps)
{
    GameHarness game;
    GSOptions* options = ShowOptions(game);
    game.Frame();
    EXPECT_EQ(options->GetSelection(), GSOptions::EntryExit);
    EXPECT_EQ(ColourOf(game, "Exit"), 0xFFFFFFFFu);
    EXPECT_EQ(game.renderer.FindText("Exit")->y, 410);
    EXPECT_EQ(ColourOf(game, "Toggle windowed/fullscreen"), 0xFF808080u);
    // The bindings are shown by the names of their keys, which depends on UseDefaultBindings
    // having run in ShowOptions.
    for (const char* text : {"Music Volume 80%", "Left Key: Left", "Right Key: Right",
                             "Jump Key: Up", "Action Key: Ctrl", "Sound Volume 0%"})
        EXPECT_TRUE(game.renderer.HasText(text)) << text;

    // "Exit" is the last entry and the window mode the first: Down wraps forward to it and Up
    // wraps back.
    game.PressKey(DIK_DOWN);
    EXPECT_EQ(options->GetSelection(), GSOptions::EntryWindowMode);
    game.PressKey(DIK_UP);
    EXPECT_EQ(options->GetSelection(), GSOptions::EntryExit);
    game.PressKey(DIK_RETURN);
    EXPECT_EQ(game.TopName(), "GSMenu");
}

TEST(Options, VolumesMoveInStepsOfTenWithinTheirBounds)
{
    GameHarness game;
    GSOptions* options = ShowOptions(game);
    // Both volumes get known starting values, the sound directly on the device and the music
    // through the settings. The steps below are counted from these.
    game.sound.SetVolume(100, 1);
    game.app.Settings().SetMusicVolume(80);
    SelectOption(game, GSOptions::EntrySoundVolume);
    ASSERT_EQ(options->GetSelection(), GSOptions::EntrySoundVolume);

    // From 100, Right stays at 100, three Lefts give 70, and nine more would give -20 but stop at
    // 0. The final Right must give 10: presses beyond the bound are not saved up.
    const struct
    {
        int key;
        int times;
        int volume;
    } sound[] = {{DIK_RIGHT, 1, 100}, {DIK_LEFT, 3, 70}, {DIK_LEFT, 9, 0}, {DIK_RIGHT, 1, 10}};
    for (const auto& step : sound)
    {
        for (int i = 0; i < step.times; ++i)
            game.PressKey(step.key);
        EXPECT_EQ(game.sound.GetVolume(1), step.volume);
        // Device and settings are both read, since a change that reached only one of them would
        // leave the other out of step.
        EXPECT_EQ(game.app.Settings().GetSoundVolume(), step.volume);
    }
    EXPECT_TRUE(game.renderer.HasText("Sound Volume 10%"));

    // The music volume is the entry below the sound volume, so one Down is enough.
    game.PressKey(DIK_DOWN);
    // From 80, three Rights would give 110 but stop at 100, one Left gives 90, and twelve more
    // stop at 0.
    const struct
    {
        int key;
        int times;
        int volume;
    } music[] = {{DIK_RIGHT, 3, 100}, {DIK_LEFT, 1, 90}, {DIK_LEFT, 12, 0}};
    for (const auto& step : music)
    {
        for (int i = 0; i < step.times; ++i)
            game.PressKey(step.key);
        EXPECT_EQ(game.app.Settings().GetMusicVolume(), step.volume);
        EXPECT_EQ(game.music.Volume(), step.volume);
    }
    EXPECT_TRUE(game.renderer.HasText("Music Volume 0%"));
}

TEST(Options, AKeyEntryWaitsForTheNextKey)
{
    GameHarness game;
    GSOptions* options = ShowOptions(game);
    SelectOption(game, GSOptions::EntryLeftKey);
    game.PressKey(DIK_RETURN);
    // PressKey has already run two frames, so this also shows that the Return which opened the
    // wait was not taken as the new key. If nothing waited, the keys below would merely move
    // through the entries, hence ASSERT.
    ASSERT_TRUE(options->IsWaitingForKey());
    EXPECT_EQ(ColourOf(game, "Left Key: Press Key"), 0xFFFFFFFFu);
    const DrawnText* prompt = game.renderer.FindText("Press a key...");
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->y, 280);
    EXPECT_EQ(prompt->colour, 0xFFFFFFFFu);
    EXPECT_TRUE(game.renderer.HasText("Escape cancels"));

    // A refused binding keeps it waiting and is named; the next one is taken.
    game.input.Refuse(ScriptedInput::BindingBase + DIK_Z);
    game.PressKey(DIK_Z);
    EXPECT_TRUE(options->IsWaitingForKey());
    EXPECT_TRUE(game.renderer.HasText("Press a key..."));
    // A key without a name of its own is shown by its scan code: 44 is DIK_Z, and 30 below is
    // DIK_A.
    EXPECT_TRUE(game.renderer.HasText("Key 44 cannot be chosen"));
    game.PressKey(DIK_A);
    EXPECT_FALSE(options->IsWaitingForKey());
    EXPECT_EQ(game.Binding(BIND_LEFT), ScriptedInput::BindingBase + DIK_A);
    // Only the binding that was taken is confirmed; the refused one must not appear in the list.
    EXPECT_EQ(game.input.Confirmed(), std::vector<int>{ScriptedInput::BindingBase + DIK_A});
    EXPECT_TRUE(game.renderer.HasText("Left Key: Key 30"));
    EXPECT_FALSE(game.renderer.HasText("Press a key..."));
    // The result stands at y 280, where the prompt stood while the entry was waiting.
    EXPECT_EQ(game.renderer.FindText("Left Key set to Key 30")->y, 280);

    // The action key's entry has its own words while waiting.
    SelectOption(game, GSOptions::EntryActionKey - GSOptions::EntryLeftKey - 1);
    // SelectOption presses once more than its argument. The selection starts on the left key here,
    // not on "Exit", so the distance between the two entries less 1 gives exactly the presses
    // needed.
    ASSERT_EQ(options->GetSelection(), GSOptions::EntryActionKey);
    game.PressKey(DIK_SPACE);
    EXPECT_TRUE(game.renderer.HasText("Action: Press Key"));
    // Messages of the earlier wait must be gone once a new one begins.
    EXPECT_FALSE(game.renderer.HasText("Key 44 cannot be chosen"));
    EXPECT_FALSE(game.renderer.HasText("Left Key set to Key 30"));

    // Escape ends the wait and keeps the screen; a second Escape leaves it.
    game.PressKey(DIK_ESCAPE);
    EXPECT_FALSE(options->IsWaitingForKey());
    // Escape cancels and is not itself bound: the action keeps Ctrl.
    EXPECT_EQ(game.Binding(BIND_ACTION), ScriptedInput::BindingBase + DIK_LCONTROL);
    EXPECT_EQ(game.Top(), options);
    game.PressKey(DIK_ESCAPE);
    EXPECT_EQ(game.TopName(), "GSMenu");
}

TEST(Options, AKeyAnotherActionHasSwapsTheTwoBindings)
{
    GameHarness game;
    GSOptions* options = ShowOptions(game);
    SelectOption(game, GSOptions::EntryRightKey);
    game.PressKey(DIK_RETURN);
    ASSERT_TRUE(options->IsWaitingForKey());

    // Right on Left's key: Left gets Right's old key, or nobody could walk right.
    game.PressKey(DIK_LEFT);
    EXPECT_FALSE(options->IsWaitingForKey());
    // After the swap each of the two actions still has a key of its own. Without it both would sit
    // on the left arrow, and the right arrow would do nothing.
    EXPECT_EQ(game.Binding(BIND_RIGHT), ScriptedInput::BindingBase + DIK_LEFT);
    EXPECT_EQ(game.Binding(BIND_LEFT), ScriptedInput::BindingBase + DIK_RIGHT);
    EXPECT_TRUE(game.renderer.HasText("Left Key: Right"));
    EXPECT_TRUE(game.renderer.HasText("Right Key: Left"));
    // The actions that took no part in the swap keep their keys.
    EXPECT_TRUE(game.renderer.HasText("Jump Key: Up"));
    EXPECT_TRUE(game.renderer.HasText("Action Key: Ctrl"));
    // Both changes are told below the entries.
    EXPECT_EQ(game.renderer.FindText("Right Key set to Left")->y, 280);
    // The second message goes 20 pixels below the first, so neither covers the other.
    EXPECT_EQ(game.renderer.FindText("Left Key set to Right")->y, 300);
}

TEST(Options, UpNeverStartsARebind)
{
    GameHarness game;
    GSOptions* options = ShowOptions(game);
    // From "Exit" up through every key entry: Up is the jump key, which
    // also chooses, but its press is reported to the first question only.
    for (int expected = GSOptions::EntryActionKey; expected >= GSOptions::EntryLeftKey; --expected)
    {
        // The first Up goes from "Exit" to the action key's entry just above it, which is why the
        // loop starts there.
        game.PressKey(DIK_UP);
        EXPECT_EQ(options->GetSelection(), expected);
        // Checked after each press, because an entry that was waiting would take the next Up as
        // its new key.
        EXPECT_FALSE(options->IsWaitingForKey()) << expected;
    }
}

TEST(Options, TheWindowModeTheGameIsInStandsBesideItsEntry)
{
    GameHarness game;
    ShowOptions(game);
    game.Frame();
    // Right of the entry's 26 characters, 8 pixels each, centred on 320.
    const DrawnText* mode = game.renderer.FindText("(windowed)");
    ASSERT_NE(mode, nullptr);
    // Half of 26 * 8 = 208 pixels puts the entry's right edge at 320 + 104 = 424; a gap of 12
    // gives 436. The text is aligned left, so x is where it begins.
    EXPECT_EQ(mode->x, 320 + 104 + 12);
    EXPECT_EQ(mode->y, 50);
    EXPECT_EQ(mode->align, 'L');
    // The mode takes its entry's colour: grey here while "Exit" is selected, white below once the
    // entry is.
    EXPECT_EQ(mode->colour, 0xFF808080u);

    SelectOption(game, GSOptions::EntryWindowMode);
    game.PressKey(DIK_RETURN);
    EXPECT_FALSE(game.renderer.HasText("(windowed)"));
    EXPECT_EQ(ColourOf(game, "(fullscreen)"), 0xFFFFFFFFu);
    // The entry stays centred by itself; the mode beside it does not shift it.
    EXPECT_EQ(game.renderer.FindText("Toggle windowed/fullscreen")->x, 320);
    // However the mode changed (Alt+Enter), the options show it as it is.
    game.renderer.ToggleFullscreen();
    // The renderer was switched behind the screen's back, so a new frame has to be drawn before
    // the text can follow.
    game.Frame();
    EXPECT_TRUE(game.renderer.HasText("(windowed)"));
}

TEST(Options, WindowModeTogglesByChoosingAndBySideways)
{
    GameHarness game;
    ShowOptions(game);
    SelectOption(game, GSOptions::EntryWindowMode);
    for (int key : {DIK_RETURN, DIK_LEFT, DIK_RIGHT})
        game.PressKey(key);
    // Each key counts once although PressKey runs two frames: a key let go must not toggle again.
    EXPECT_EQ(game.renderer.ToggleCount(), 3);
    // Choose and Left in the same frame toggle twice.
    game.input.Tap(DIK_RETURN);
    game.input.Tap(DIK_LEFT);
    game.Frame();
    // 3 + 2 = 5. The toggles are counted because two in one frame leave the mode as it was, which
    // the mode alone could not tell from none.
    EXPECT_EQ(game.renderer.ToggleCount(), 5);
}

TEST(GameOver, TheHeartBreaksAfterThreeSecondsAndFallsApartAfterFour)
{
    GameHarness game;
    game.UseDefaultBindings();
    game.Start("GSGameOver");
    // The times are counted from the start of the screen. All are multiples of a quarter second,
    // which floats hold and add exactly, so the shown time can be compared with ASSERT_EQ.
    const struct
    {
        float shown;
        std::vector<std::string> heart;
    } cases[] = {
        {0.0f, {"Heart.Red.Top 288,100", "Heart.Red.Bottom 288,132"}},
        {2.75f, {"Heart.Red.Top 288,100", "Heart.Red.Bottom 288,132"}},
        {3.0f, {"Heart.Broken.L 288,100", "Heart.Broken.R 288,100"}},
        {3.75f, {"Heart.Broken.L 288,100", "Heart.Broken.R 288,100"}},
        {4.0f, {"Heart.Broken.L 283,100", "Heart.Broken.R 293,100"}},
    };
    float shown = 0.0f;
    for (const auto& test : cases)
    {
        // Each frame gets only the difference to the case before: 0, 2.75, 0.25, 0.75 and 0.25
        // seconds.
        game.Frame(test.shown - shown);
        shown = test.shown;
        ASSERT_EQ(game.TopAs<GSGameOver>()->ShownTime(), test.shown);
        std::vector<std::string> drawn;
        // rfind with position 0 matches only at the start of the name, so it tests for a prefix.
        // The sections are kept in drawing order, which the comparison checks too.
        for (const DrawnSection& section : game.renderer.Sections())
            if (section.name.rfind("Heart.", 0) == 0)
                drawn.push_back(section.name + " " + std::to_string(section.x) + "," +
                                std::to_string(section.y));
        // At 4 seconds the halves have moved 5 pixels each way from 288, to 283 and 293.
        EXPECT_EQ(drawn, test.heart) << test.shown;
        EXPECT_EQ(game.renderer.SectionsNamed("Player.Lost")[0].x, 180);
        EXPECT_EQ(game.renderer.FindText("GAME OVER")->y, 310);
    }
}

TEST(GameOver, TellsTheHeartsNeededAndMadeAndTheKeyToGoOn)
{
    GameHarness game;
    game.UseDefaultBindings();
    CAppState* over = MakeState("GSGameOver");
    // The parameters are set before Start pushes the state, so they are there when it is
    // initialised.
    SetIntParam(*over, "Goal", 6);
    SetIntParam(*over, "Achieved", 2);
    game.Start(over);
    game.Frame();
    const DrawnText* reason = game.renderer.FindText("Needed 6, made 2");
    ASSERT_NE(reason, nullptr);
    EXPECT_EQ(reason->y, 335);
    EXPECT_EQ(reason->x, 320);
    // y grows downwards: the reason has to stand below the headline.
    EXPECT_GT(reason->y, game.renderer.FindText("GAME OVER")->y);
    const DrawnText* prompt = game.renderer.FindText("Press Ctrl to continue");
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->y, 380);

    // Shown from the menu's G, there is no day to tell of.
    game.app.ChangeState(MakeState("GSGameOver"));
    // Frame delivers events before it draws, so this one frame already shows the new state and no
    // longer the old one's texts.
    game.Frame();
    // Searches each text for the word and not for one exact line, so that a "Needed 0, made 0"
    // would be caught as well.
    for (const DrawnText& text : game.renderer.Texts())
        EXPECT_EQ(text.text.find("Needed"), std::string::npos) << text.text;
    EXPECT_TRUE(game.renderer.HasText("Press Ctrl to continue"));
}

TEST(GameOver, AnyOfItsKeysReturnsToTheMenuAtOnce)
{
    for (int key : {DIK_ESCAPE, DIK_UP, DIK_LCONTROL, DIK_RETURN, DIK_SPACE})
    {
        GameHarness game;
        game.UseDefaultBindings();
        game.Start("GSGameOver");
        // Checked before any frame has run: the stop comes from entering the screen, not from its
        // update.
        EXPECT_EQ(game.sound.Events(), std::vector<std::string>{"stop Repair"});
        // Half a second in is well before the heart breaks at 3 seconds, so the keys need not wait
        // for the animation.
        game.Frame(0.5f);
        game.PressKey(key);
        EXPECT_EQ(game.TopName(), "GSMenu") << key;
    }
}

TEST(MenuMouse, EntryBoxesAreTheTextsWidthAndOneRowHigh)
{
    // "Play Game" at y 390 and "Options" at 420: 72 and 56 pixels wide
    // around x 320, with 12 more either side; rows of 30 from 7 above the text.
    const std::vector<MenuLine> lines = {{390, "Play Game"}, {420, "Options"}};
    const struct
    {
        int x;
        int y;
        int line;
    } cases[] = {
        {320, 398, 0},  {272, 383, 0},  {367, 412, 0},   {271, 398, -1},
        {368, 398, -1}, {320, 382, -1}, {320, 413, 1},   {279, 420, -1},
        {280, 420, 1},  {320, 443, -1}, {-320, 398, -1},
    };
    for (const auto& test : cases)
        EXPECT_EQ(MenuLineAt(lines, {test.x, test.y}), test.line) << test.x << "," << test.y;
}

TEST(MenuMouse, PointingSelectsAnEntry)
{
    GameHarness game;
    GSMenu* menu = ShowMenu(game);
    // The first message only tells where the pointer is.
    game.input.MoveMouse(320, 425);
    game.Frame();
    // The pointer is over "Options", yet the selection stays: a screen that opens under a resting
    // mouse keeps its own first entry.
    EXPECT_EQ(menu->GetSelection(), GSMenu::EntryPlay);
    // The selection remains on the entry last pointed at while the pointer is over nothing. "Quit"
    // covers only x 292 to 347, so 100 misses it and 330 hits it.
    const struct
    {
        int x;
        int y;
        int selection;
    } moves[] = {
        {322, 426, GSMenu::EntryOptions}, // onto "Options"
        {100, 455, GSMenu::EntryOptions}, // beside "Quit": nothing
        {320, 200, GSMenu::EntryOptions}, // over the explanation: nothing
        {330, 455, GSMenu::EntryQuit},
    };
    for (const auto& move : moves)
    {
        game.input.MoveMouse(move.x, move.y);
        game.Frame();
        EXPECT_EQ(menu->GetSelection(), move.selection) << move.x << "," << move.y;
    }
    EXPECT_EQ(ColourOf(game, "Quit"), 0xFFFFFFFFu);
    // A pointer at rest leaves the keys their say.
    game.PressKey(DIK_UP);
    // The pointer still rests on "Quit" through both frames of PressKey, so it is movement that
    // selects and not position.
    EXPECT_EQ(menu->GetSelection(), GSMenu::EntryOptions);
    EXPECT_FALSE(game.app.IsShutdownRequested());
}

TEST(MenuMouse, AClickChoosesTheEntryUnderIt)
{
    const struct
    {
        int x;
        int y;
        const char* state; // empty: the game quits
    } clicks[] = {{320, 395, "GSGame"}, {300, 421, "GSOptions"}, {320, 450, ""}};
    for (const auto& click : clicks)
    {
        GameHarness game;
        ShowMenu(game);
        // No move comes first: unlike pointing, the very first click already counts.
        game.input.Click(click.x, click.y);
        game.Frame();
        const bool quits = *click.state == '\0';
        EXPECT_EQ(game.app.IsShutdownRequested(), quits) << click.y;
        if (!quits)
        {
            EXPECT_EQ(game.TopName(), click.state) << click.y;
        }
    }

    // A click beside every entry chooses nothing.
    GameHarness beside;
    ShowMenu(beside);
    beside.input.Click(600, 420);
    // At y 420 the click is in the row of "Options" but right of its box, which ends at x 359. The
    // second frame would show a choice made late.
    beside.Frames(2);
    EXPECT_EQ(beside.TopName(), "GSMenu");
    EXPECT_FALSE(beside.app.IsShutdownRequested());
}

TEST(MenuMouse, OnlyTheScreenShownListensToTheMouse)
{
    GameHarness game;
    ShowMenu(game);
    EXPECT_EQ(game.input.Receivers().size(), 1u);
    game.input.Click(320, 421);
    game.Frame();
    ASSERT_EQ(game.TopName(), "GSOptions");
    // Still one: the menu's receiver left when the options' came. Had it stayed, the count would
    // be 2 and clicks would reach a screen no longer shown.
    EXPECT_EQ(game.input.Receivers().size(), 1u);
    game.PressKey(DIK_ESCAPE);
    ASSERT_EQ(game.TopName(), "GSMenu");
    EXPECT_EQ(game.input.Receivers().size(), 1u);
    game.PressKey(DIK_P);
    ASSERT_EQ(game.TopName(), "GSGame");
    // The day itself registers no receiver, so the menu's must be gone.
    EXPECT_TRUE(game.input.Receivers().empty());
}

TEST(MenuMouse, OptionsPointClickAndTurnVolumesWithTheWheel)
{
    GameHarness game;
    GSOptions* options = ShowOptions(game);
    game.sound.SetVolume(50, 1);
    // Uses up the first message, which selects nothing, so the next move counts as pointing.
    game.input.MoveMouse(0, 0);
    game.Frame();

    game.input.MoveMouse(320, 85);
    game.Frame();
    EXPECT_EQ(options->GetSelection(), GSOptions::EntrySoundVolume);

    // The wheel over a volume selects and turns it, a notch a step.
    game.input.TurnWheel(320, 112, 2);
    game.Frame();
    EXPECT_EQ(options->GetSelection(), GSOptions::EntryMusicVolume);
    // Two notches up from the default of 80.
    EXPECT_EQ(game.app.Settings().GetMusicVolume(), 100);
    game.input.TurnWheel(320, 112, -3);
    game.Frame();
    game.input.TurnWheel(320, 80, -1);
    game.Frame();
    // Three notches down from 100 give 70, and one down from 50 leaves the sound at 40.
    EXPECT_EQ(game.app.Settings().GetMusicVolume(), 70);
    EXPECT_EQ(game.music.Volume(), 70);
    EXPECT_EQ(game.sound.GetVolume(1), 40);
    // Over any other entry it does nothing.
    game.input.TurnWheel(320, 52, 1);
    game.input.TurnWheel(320, 140, -1);
    game.Frame();
    // The wheel was turned over the window mode and over a key entry, where a click would have
    // toggled or started a wait.
    EXPECT_EQ(game.renderer.ToggleCount(), 0);
    EXPECT_FALSE(options->IsWaitingForKey());

    // A click on the window entry toggles the mode.
    game.input.Click(320, 55);
    game.Frame();
    EXPECT_EQ(game.renderer.ToggleCount(), 1);

    // A click on a key entry waits for its key. Clicks while it waits are
    // that wait's business and are not chosen afterwards.
    game.input.Click(320, 145);
    game.Frame();
    ASSERT_TRUE(options->IsWaitingForKey());
    EXPECT_EQ(options->GetSelection(), GSOptions::EntryLeftKey);
    // Move, click and key arrive in one frame, the mouse over another entry. The key still goes to
    // the left action, and the selection must not follow the mouse.
    game.input.MoveMouse(320, 175);
    game.input.Click(320, 175);
    game.input.Tap(DIK_A);
    game.Frame();
    EXPECT_FALSE(options->IsWaitingForKey());
    EXPECT_EQ(game.Binding(BIND_LEFT), ScriptedInput::BindingBase + DIK_A);
    // A click that had been kept for later would be chosen in these frames and start another wait.
    game.Frames(2);
    EXPECT_FALSE(options->IsWaitingForKey());
    EXPECT_EQ(options->GetSelection(), GSOptions::EntryLeftKey);

    // A click on "Exit" leaves the screen as Return does there.
    game.input.Click(320, 412);
    game.Frame();
    EXPECT_EQ(game.TopName(), "GSMenu");
}
