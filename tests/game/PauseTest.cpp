// The pause: P or the window losing the focus stops the day, whose clocks,
// parts and objects stand still until P; Escape gives it up.

#include "game/GSGame.h"
#include "tests/game/DayHelpers.h"
#include "tests/game/FloorBot.h"
#include "tests/game/GameHarness.h"
#include "tests/game/PlayDescription.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
GSGame* StartDay(GameHarness& game)
{
    game.UseDefaultBindings();
    return static_cast<GSGame*>(game.Start("GSGame"));
}

// P, ten seconds of frames that must change nothing of the play, P again.
void PauseForTenSeconds(GameHarness& game, GSGame& day)
{
    const std::string before = DescribePlay(day);
    game.input.Tap(DIK_P);
    game.Frame();
    ASSERT_TRUE(day.IsPaused());
    EXPECT_FALSE(game.sound.IsLooping("Repair"));
    game.drawFrames = true;
    for (int frame = 0; frame < 600; ++frame)
    {
        game.Frame();
        ASSERT_EQ(DescribePlay(day), before) << "paused frame " << frame;
    }
    EXPECT_TRUE(game.renderer.HasText("PAUSED"));
    EXPECT_TRUE(game.renderer.HasText("Press P to go on, Escape to give up"));
    game.drawFrames = false;
    game.input.Tap(DIK_P);
    game.Frame();
    EXPECT_FALSE(day.IsPaused());
    EXPECT_TRUE(game.sound.IsLooping("Repair"));
    EXPECT_EQ(DescribePlay(day), before);
}

struct DayRun
{
    std::string lastFrame; // the play before the frame that ended the day
    std::string outcome;   // the next state and the hearts it was given
};

// Day 1 played by the bot; with pause, paused for ten seconds as the
// first repair begins.
DayRun PlayDay(bool pause)
{
    GameHarness game;
    game.drawFrames = false;
    std::srand(20240214);
    GSGame* day = StartDay(game);
    FloorBot bot(game);
    bool pauseDone = !pause;
    DayRun run;
    while (game.Top() == day)
    {
        if (!pauseDone && day->MachineUnderRepair() != NoObject)
        {
            PauseForTenSeconds(game, *day);
            pauseDone = true;
        }
        run.lastFrame = DescribePlay(*day);
        bot.BeforeFrame(GameHarness::FrameTime);
        game.Frame();
        bot.AfterFrame();
    }
    EXPECT_TRUE(pauseDone);
    run.outcome = game.TopName() + " " + game.Top()->GetParam("Achieved");
    return run;
}
} // namespace

TEST(Pause, TenSecondsPausedInARepairChangeNothingOfTheDay)
{
    DayRun paused = PlayDay(true);
    DayRun played = PlayDay(false);
    EXPECT_EQ(paused.lastFrame, played.lastFrame);
    EXPECT_EQ(paused.outcome, played.outcome);
    EXPECT_EQ(played.outcome.rfind("GSDone ", 0), 0u) << played.outcome;
}

TEST(Pause, LosingTheFocusPausesTheDayUntilP)
{
    GameHarness game;
    game.SetFocus(true);
    GSGame* day = StartDay(game);
    game.input.Hold(DIK_RIGHT);
    game.Frames(30);

    // The frame in which the window loses the focus is the last before the
    // main loop sleeps; the day is found paused on coming back.
    game.SetFocus(false);
    game.Frame();
    EXPECT_TRUE(day->IsPaused());
    const std::string before = DescribePlay(*day);
    game.SetFocus(true);
    game.Frames(60);
    EXPECT_TRUE(day->IsPaused());
    EXPECT_EQ(DescribePlay(*day), before);
    EXPECT_TRUE(game.renderer.HasText("PAUSED"));

    const int x = day->Player().x;
    game.PressKey(DIK_P);
    EXPECT_FALSE(day->IsPaused());
    EXPECT_FALSE(game.renderer.HasText("PAUSED"));
    game.Frames(5);
    EXPECT_GT(day->Player().x, x);
    EXPECT_NE(DescribePlay(*day), before);
}

TEST(Pause, EscapeGivesUpAPausedDayAndItsRepair)
{
    GameHarness game;
    GSGame* day = StartDay(game);
    BeginRepairAtSpawner1(game, *day);
    ASSERT_TRUE(game.sound.IsLooping("Repair"));

    game.PressKey(DIK_P);
    ASSERT_TRUE(day->IsPaused());
    EXPECT_FALSE(game.sound.IsLooping("Repair"));
    game.PressKey(DIK_ESCAPE);
    EXPECT_EQ(game.TopName(), "GSMenu");
    EXPECT_FALSE(game.sound.IsLooping("Repair"));
    EXPECT_EQ(game.sound.Count("stop Repair"), 1);
}
