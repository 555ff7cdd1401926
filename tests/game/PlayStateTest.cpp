// The play state as a whole: the day's set-up, the heads-up texts, the end
// of the shift and its outcome, Escape, and copies of the state.

#include "game/GSDone.h"
#include "game/GSGame.h"
#include "game/StateParams.h"
#include "tests/game/DayHelpers.h"
#include "tests/game/GameHarness.h"

#include "framework/EventQueue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Starts a day through the harness. A level or money of 0 is left out of the parameters, so the
// day falls back on its own defaults. Levels count from 0 while the screen counts from 1: level 1
// shows as "Day 2".
GSGame* StartDay(GameHarness& game, int level = 0, int money = 0)
{
    CAppState* state = MakeState("GSGame");
    if (level != 0)
        SetIntParam(*state, "Level", level);
    if (money != 0)
        SetIntParam(*state, "Money", money);
    game.UseDefaultBindings();
    return static_cast<GSGame*>(game.Start(state));
}
} // namespace

TEST(PlayState, FirstDayShowsItsTextsAndThreeMinutesOnTheFirstDrawnFrame)
{
    GameHarness game;
    StartDay(game);
    // A state pushed by an event is drawn before its first update.
    ASSERT_TRUE(game.renderer.BeginFrame());
    // Only drawing runs here, no update, so the clock must still show the full three minutes.
    game.app.Render(&game.renderer);

    const struct
    {
        const char* text;
        int x;
        int y;
        char align;
    } expected[] = {
        {"Needed 3", 5, 7, 'L'},  {"Done 0", 632, 7, 'R'},          {"Money 0", 5, 462, 'L'},
        {"Day 1", 632, 462, 'R'}, {"Shift End 03:00", 320, 7, 'C'},
    };
    for (const auto& text : expected)
    {
        const DrawnText* drawn = game.renderer.FindText(text.text);
        ASSERT_NE(drawn, nullptr) << text.text;
        EXPECT_EQ(drawn->x, text.x) << text.text;
        EXPECT_EQ(drawn->y, text.y) << text.text;
        EXPECT_EQ(drawn->align, text.align) << text.text;
        EXPECT_EQ(drawn->font, TestAssets::FontHandle) << text.text;
        EXPECT_EQ(drawn->colour, 0xFFFFFFFFu) << text.text;
    }
    // One frame takes far less than a second, yet the text drops to 02:59: the clock rounds down
    // to whole seconds.
    game.Frame();
    EXPECT_TRUE(game.renderer.HasText("Shift End 02:59"));
}

namespace
{
// A finished heart placed so that the day's next frame counts it as done; RunShiftToItsLastFrame
// relies on this and checks it after one frame.
CHeartPart PackedHeartAtTheExit()
{
    CHeartPart heart;
    heart.SetRecipe({ColourRed, ColourRed, ShapePackedTop, ShapePackedBottom});
    heart.pathIndex = 2;
    heart.segmentIndex = 6;
    return heart;
}

// Runs the day with no production but the hearts given in its first frame,
// up to the frame before the shift ends, or until secondsLeft are left.
void RunShiftToItsLastFrame(GameHarness& game, GSGame& day, int hearts,
                            float secondsLeft = GameHarness::FrameTime * 1.5f)
{
    game.drawFrames = false;
    // Replaces whatever parts the day had, so that the count reached in the next frame comes from
    // these hearts alone.
    day.Parts().assign(static_cast<std::size_t>(hearts), PackedHeartAtTheExit());
    game.Frame();
    ASSERT_EQ(day.Achieved(), hearts);
    // A three-minute shift is a whole number of frames, so the time left comes close to 2 frames
    // and then to 1. The default limit of 1.5 frames lies midway, and small float errors cannot
    // move the stop to another frame. One more frame then ends the shift.
    while (day.ShiftTimeLeft() > secondsLeft)
    {
        // Emptied before each frame, so that a part made in the last one never travels on and adds
        // to the count.
        day.Parts().clear();
        game.Frame();
    }
    day.Parts().clear();
    // Drawing was off only for speed through the long run; callers look for texts on the screen
    // that follows.
    game.drawFrames = true;
}
} // namespace

TEST(PlayState, EachDayIsLongerAndNeedsMore)
{
    // Each level adds 3 hearts and 15 seconds to the first day's 3 hearts and 3 minutes. Level 4
    // thus needs 3 + 4 * 3 = 15 hearts in 180 + 4 * 15 = 240 seconds, shown as 04:00.
    const struct
    {
        int level;
        const char* needed;
        const char* shiftEnd;
        const char* day;
    } cases[] = {
        {1, "Needed 6", "Shift End 03:15", "Day 2"},
        {2, "Needed 9", "Shift End 03:30", "Day 3"},
        {3, "Needed 12", "Shift End 03:45", "Day 4"},
        {4, "Needed 15", "Shift End 04:00", "Day 5"},
    };
    for (const auto& test : cases)
    {
        GameHarness game;
        StartDay(game, test.level, 1060);
        game.renderer.BeginFrame();
        game.app.Render(&game.renderer);
        EXPECT_TRUE(game.renderer.HasText(test.needed)) << test.level;
        EXPECT_TRUE(game.renderer.HasText(test.shiftEnd)) << test.level;
        EXPECT_TRUE(game.renderer.HasText(test.day)) << test.level;
        EXPECT_TRUE(game.renderer.HasText("Money 1060")) << test.level;
    }
}

TEST(PlayState, AMetQuotaLeadsToTheResultsAndAMissedOneToGameOver)
{
    // The quota is 3, so the cases cover it met exactly, passed by one, missed by one and missed
    // entirely.
    const struct
    {
        int hearts;
        const char* next;
    } cases[] = {{3, "GSDone"}, {4, "GSDone"}, {2, "GSGameOver"}, {0, "GSGameOver"}};
    for (const auto& test : cases)
    {
        GameHarness game;
        GSGame* day = StartDay(game, 0, 70);
        RunShiftToItsLastFrame(game, *day, test.hearts);
        // The day must still be on top here, or the next frame would not be the one that ends the
        // shift.
        ASSERT_EQ(game.Top(), day);
        game.Frame();
        EXPECT_EQ(game.TopName(), test.next) << test.hearts;
        EXPECT_EQ(game.StackSize(), 1u);
        // Either end screen is told the day's quota and hearts.
        CAppState& next = *game.Top();
        EXPECT_EQ(next.GetParam("Level"), "0");
        EXPECT_EQ(next.GetParam("Goal"), "3");
        EXPECT_EQ(next.GetParam("Achieved"), std::to_string(test.hearts));
        // Compared as a std::string, since two char pointers would compare addresses and not
        // words.
        if (std::string(test.next) != "GSDone")
        {
            EXPECT_TRUE(game.renderer.HasText("Needed 3, made " + std::to_string(test.hearts)));
            continue;
        }
        // The money of earlier days, and the day's wage added by the results.
        EXPECT_EQ(next.GetParam("Money"), "570");
    }
}

TEST(PlayState, NothingMovesInTheFrameTheShiftEndsEvenDuringARepair)
{
    GameHarness game;
    GSGame* day = StartDay(game);
    // Stops with no more than a second left, which leaves time to set up the repair before the
    // shift runs out.
    RunShiftToItsLastFrame(game, *day, 0, 1.0f);
    day->Player().x = 180;
    day->Player().y = 97;
    BeginRepairAtSpawner1(game, *day);
    ASSERT_EQ(day->MachineUnderRepair(), Spawner1Index);
    day->Parts().assign(1, PackedHeartAtTheExit());
    // One segment short of the exit, where any movement would show in the part's progress.
    day->Parts().front().segmentIndex = 5;
    // With the key held, the player would walk off x 180 if the last frame still moved him.
    game.input.Hold(DIK_RIGHT);
    // The harness's Frame is not used for the last step, so the input is brought up to date by
    // hand.
    game.input.InputUpdate(0.0f);

    // The last frame by hand, to look at the day before it is deleted.
    game.app.GetStateStack().UpdateFrame(2.5f);
    // At most 1 second was left and the step takes 2.5, so the clock has to stop at exactly 0 and
    // not go to -1.5.
    EXPECT_EQ(day->ShiftTimeLeft(), 0.0f);
    EXPECT_EQ(day->Parts().front().progress, 0.0f);
    EXPECT_EQ(day->Player().x, 180);
    EXPECT_TRUE(day->Machine(Spawner1Index).broken);
    EXPECT_EQ(day->MachineUnderRepair(), Spawner1Index);
    // The change of state waits in the event queue until this call. The day must not be touched
    // after it.
    GetEventQueue()->ProcessEvents();
    EXPECT_EQ(game.TopName(), "GSGameOver");
    // The repair was cut off unfinished, and its looping sound has to end with the day all the
    // same.
    EXPECT_FALSE(game.sound.IsLooping("Repair"));
}

TEST(PlayState, EscapeAndTheShiftsEndInOneFrameEndOnTheOutcome)
{
    // Three hearts meet the quota and none misses it, so both outcomes are tried against Escape.
    for (int hearts : {3, 0})
    {
        GameHarness game;
        GSGame* day = StartDay(game);
        RunShiftToItsLastFrame(game, *day, hearts);
        game.input.Tap(DIK_ESCAPE);
        game.Frame();
        EXPECT_EQ(game.TopName(), hearts != 0 ? "GSDone" : "GSGameOver");
        // A single state on the stack shows that the two requests did not leave a second screen
        // behind.
        EXPECT_EQ(game.StackSize(), 1u);
    }

    // Escape on its own goes to the menu.
    GameHarness game;
    StartDay(game);
    game.PressKey(DIK_ESCAPE);
    EXPECT_EQ(game.TopName(), "GSMenu");
}

TEST(PlayState, ACopyRefersToItsOwnFloor)
{
    GameHarness game;
    GSGame* day = StartDay(game, 2, 40);
    // Lets the day run on, so that the copy is taken from a state in play and not from a fresh
    // one.
    game.Frames(10);
    day->Machine(Sprayer2Index).broken = true;

    // The copy is not put on the state stack, so the test owns it and deletes it.
    std::unique_ptr<GSGame> copy(static_cast<GSGame*>(day->Clone()));
    EXPECT_EQ(copy->GetName(), "GSGame");
    EXPECT_EQ(copy->GetParam("Level"), "2");
    EXPECT_EQ(copy->GetParam("Money"), "40");
    // Addresses are compared because a reference still bound to the original's objects would show
    // equal values and pass a check by value.
    EXPECT_EQ(&copy->Player(), &copy->Objects()[PlayerIndex]);
    EXPECT_EQ(&copy->Machine(CombinerIndex), &copy->Objects()[CombinerIndex]);
    EXPECT_TRUE(copy->Machine(Sprayer2Index).broken);
    EXPECT_EQ(copy->Player().x, day->Player().x);
    EXPECT_EQ(copy->Player().support, day->Player().support);

    // Changes made to the copy alone must leave the original's player 50 behind and its sprayer
    // broken.
    copy->Player().x += 50;
    copy->Machine(Sprayer2Index).broken = false;
    EXPECT_EQ(day->Player().x + 50, copy->Player().x);
    EXPECT_TRUE(day->Machine(Sprayer2Index).broken);
}
