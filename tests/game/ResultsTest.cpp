// The day's results: the wage and the count-up, the next day, the fifth
// day's ending, and the tweens its movements use.

#include "game/GSDone.h"
#include "game/StateParams.h"
#include "game/Tweens.h"
#include "tests/game/GameHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
// Binary fractions of a second, so that half seconds add up exactly.
constexpr float Eighth = 0.125f;

GSDone* ShowResults(GameHarness& game, int level, int goal, int achieved, int money)
{
    game.UseDefaultBindings();
    CAppState* state = MakeState("GSDone");
    SetIntParam(*state, "Level", level);
    SetIntParam(*state, "Goal", goal);
    SetIntParam(*state, "Achieved", achieved);
    if (money >= 0)
        SetIntParam(*state, "Money", money);
    return static_cast<GSDone*>(game.Start(state));
}

// Counts the results up until the hearts are all money.
void CountUp(GameHarness& game)
{
    game.FramesUntil([&] { return GetIntParam(*game.Top(), "Achieved") == 0; }, 1000, Eighth);
}
} // namespace

TEST(Results, HeartsAreCountedIntoMoneyEveryHalfSecond)
{
    GameHarness game;
    ShowResults(game, 0, 3, 3, 0);
    game.Frame(0.0f);
    EXPECT_TRUE(game.renderer.HasText("WELL DONE"));
    const struct
    {
        const char* text;
        int x;
        int y;
        char align;
    } lines[] = {
        {"NEEDED HEARTS", 100, 220, 'L'},
        {"3", 540, 220, 'R'},
        {"CONSTRUCTED HEARTS", 100, 240, 'L'},
        {"You earned 500 Euro", 320, 280, 'C'},
    };
    for (const auto& line : lines)
    {
        const DrawnText* drawn = game.renderer.FindText(line.text);
        ASSERT_NE(drawn, nullptr) << line.text;
        EXPECT_EQ(drawn->x, line.x) << line.text;
        EXPECT_EQ(drawn->y, line.y) << line.text;
        EXPECT_EQ(drawn->align, line.align) << line.text;
    }

    const struct
    {
        const char* money;
        const char* hearts;
    } steps[] = {
        {"You earned 510 Euro", "2"}, {"You earned 520 Euro", "1"}, {"You earned 530 Euro", "0"}};
    for (const auto& step : steps)
    {
        game.Frame(Eighth * 3);
        EXPECT_FALSE(game.renderer.HasText(step.money)) << step.money;
        game.Frame(Eighth);
        EXPECT_TRUE(game.renderer.HasText(step.money)) << step.money;
        // The count beside "CONSTRUCTED HEARTS" (the goal is 3, drawn first).
        const auto& texts = game.renderer.Texts();
        auto constructed =
            std::find_if(texts.begin(), texts.end(),
                         [](const DrawnText& t) { return t.x == 540 && t.y == 240; });
        ASSERT_NE(constructed, texts.end());
        EXPECT_EQ(constructed->text, step.hearts);
    }
    game.Frames(8, Eighth);
    EXPECT_TRUE(game.renderer.HasText("You earned 530 Euro"));
}

TEST(Results, AKeyCountsTheRestAndStartsTheNextDay)
{
    for (int key : {DIK_LCONTROL, DIK_ESCAPE, DIK_RETURN, DIK_SPACE, DIK_NUMPADENTER})
    {
        GameHarness game;
        ShowResults(game, 0, 3, 3, 0);
        game.Frame(0.5f);
        game.input.Tap(key);
        game.Frame(Eighth);
        ASSERT_EQ(game.TopName(), "GSGame") << key;
        EXPECT_EQ(game.Top()->GetParam("Level"), "1");
        EXPECT_EQ(game.Top()->GetParam("Money"), "530");
        EXPECT_TRUE(game.Top()->GetParam("Achieved").empty());
    }
}

TEST(Results, ReturnAndSpaceStartTheEndingAndLeaveIt)
{
    GameHarness game;
    GSDone* done = ShowResults(game, 4, 5, 5, 2000);
    game.PressKey(DIK_RETURN);
    EXPECT_TRUE(done->IsEndingStarted());
    game.PressKey(DIK_SPACE);
    EXPECT_EQ(game.TopName(), "GSMenu");
}

TEST(Results, OnceTheCountIsDoneALineNamesTheActionKey)
{
    const struct
    {
        int actionKey;
        const char* prompt;
    } cases[] = {{DIK_LCONTROL, "Press Ctrl to continue"}, {DIK_A, "Press Key 30 to continue"}};
    for (const auto& test : cases)
    {
        GameHarness game;
        ShowResults(game, 0, 3, 2, 0);
        game.app.Settings().SetBinding(BIND_ACTION, ScriptedInput::BindingBase + test.actionKey);
        game.Frame(Eighth);
        EXPECT_FALSE(game.renderer.HasText(test.prompt));
        // The second heart is counted after a second.
        game.Frame(Eighth * 6);
        EXPECT_FALSE(game.renderer.HasText(test.prompt));
        game.Frame(Eighth);
        const DrawnText* prompt = game.renderer.FindText(test.prompt);
        ASSERT_NE(prompt, nullptr) << test.prompt;
        EXPECT_EQ(prompt->x, 320);
        EXPECT_EQ(prompt->y, 330);
        EXPECT_EQ(prompt->align, 'C');
        // The results above it stay where they are.
        EXPECT_EQ(game.renderer.FindText("You earned 520 Euro")->y, 280);
    }
}

TEST(Results, TheEndingDrawsWellDoneOverItsHeartsAndAsksForAKeyAtItsEnd)
{
    GameHarness game;
    ShowResults(game, 4, 5, 0, 2000);
    game.PressKey(DIK_LCONTROL);
    // The walk with the stack, the hand-over, the heart rising through the
    // words, and the heart gone from sight.
    int heartsSeen = 0;
    bool promptSeen = false;
    for (int frame = 0; frame < 13 * 8; ++frame)
    {
        game.Frame(Eighth);
        const auto& calls = game.renderer.Calls();
        auto words = std::find(calls.begin(), calls.end(), "text C 320,180 WELL DONE");
        ASSERT_NE(words, calls.end()) << frame;
        for (auto call = words; call != calls.end(); ++call)
            EXPECT_EQ(call->rfind("section Heart.", 0), std::string::npos) << frame << *call;
        heartsSeen += static_cast<int>(game.renderer.SectionsStarting("Heart.").size());
        const bool gone = game.TopAs<GSDone>()->HeartY() <= -64.0f;
        EXPECT_EQ(game.renderer.HasText("Press Ctrl to continue"), gone) << frame;
        promptSeen = promptSeen || gone;
    }
    EXPECT_GT(heartsSeen, 0);
    EXPECT_TRUE(promptSeen);
}

TEST(Results, StartingStopsARepairSound)
{
    GameHarness game;
    ShowResults(game, 1, 6, 6, 500);
    EXPECT_EQ(game.sound.Events(), (std::vector<std::string>{"stop Repair"}));
}

TEST(Results, TheFifthDayEndsWithTheEnding)
{
    GameHarness game;
    // As the menu's D key shows it: no money from earlier days.
    GSDone* done = ShowResults(game, 4, 5, 13, -1);
    EXPECT_TRUE(done->IsLastDay());
    CountUp(game);
    game.Frame(Eighth);
    EXPECT_TRUE(game.renderer.HasText("You earned 630 Euro"));

    game.input.Tap(DIK_LCONTROL);
    game.Frame(0.0f);
    ASSERT_TRUE(done->IsEndingStarted());
    EXPECT_TRUE(game.renderer.HasText("WELL DONE"));
    EXPECT_FALSE(game.renderer.HasText("NEEDED HEARTS"));
    EXPECT_FALSE(game.renderer.HasText("You earned 630 Euro"));

    // Phase 0: the player walks in at 90 pixels a second, carrying five
    // packed hearts; the girl waits.
    game.Frame(1.0f);
    EXPECT_EQ(done->GetPhase(), GSDone::PhaseWalk);
    EXPECT_FLOAT_EQ(done->WalkerX(), 26.0f);
    auto tops = game.renderer.SectionsNamed("Heart.Packed.Top");
    ASSERT_EQ(tops.size(), 5u);
    EXPECT_EQ(tops[0].x, -2);
    EXPECT_EQ(tops[0].y, 190);
    EXPECT_EQ(tops[4].y, 166);
    EXPECT_EQ(game.renderer.SectionsNamed("Heart.Packed.Bottom")[0].y, 222);
    auto walker = game.renderer.SectionsStarting("Player.Walk.R.");
    ASSERT_EQ(walker.size(), 1u);
    EXPECT_EQ(walker[0].x, 26);
    EXPECT_EQ(walker[0].y, 270);
    EXPECT_EQ(game.renderer.SectionsNamed("Girl")[0].x, 360);

    // Phase 1 after 4.04 s of walking (364 pixels): the stack is handed over
    // in an arc 30 pixels high, from x 272 to 332, within a second.
    game.Frame(3.0f);
    EXPECT_EQ(done->GetPhase(), GSDone::PhaseWalk);
    game.Frame(0.1f);
    EXPECT_EQ(done->GetPhase(), GSDone::PhaseHandOver);
    EXPECT_FLOAT_EQ(done->WalkerX(), 300.0f);
    tops = game.renderer.SectionsNamed("Heart.Packed.Top");
    ASSERT_EQ(tops.size(), 5u);
    EXPECT_NEAR(tops[0].x, 274, 1);
    EXPECT_EQ(tops[0].y, 181);
    game.Frame(0.4f);
    tops = game.renderer.SectionsNamed("Heart.Packed.Top");
    EXPECT_NEAR(tops[0].x, 302, 1);
    EXPECT_EQ(tops[0].y, 160);

    // Phase 2 a second later: a red heart rises at 40 pixels a second, and stops at -64.
    game.Frame(0.5f);
    EXPECT_EQ(done->GetPhase(), GSDone::PhaseHeartRises);
    game.Frame(1.0f);
    EXPECT_FLOAT_EQ(done->HeartY(), 150.0f);
    auto heart = game.renderer.SectionsNamed("Heart.Red.Top");
    ASSERT_EQ(heart.size(), 1u);
    EXPECT_EQ(heart[0].y, 150);
    // It sways 80 degrees of its swing in a second: sin 80 x 20 pixels.
    EXPECT_EQ(heart[0].x, 328 + 19);
    EXPECT_EQ(game.renderer.SectionsNamed("Heart.Red.Bottom")[0].y, 182);
    game.Frame(20.0f);
    EXPECT_FLOAT_EQ(done->HeartY(), -64.0f);

    // The next press returns to the menu.
    game.input.Tap(DIK_ESCAPE);
    game.Frame(Eighth);
    EXPECT_EQ(game.TopName(), "GSMenu");
}

TEST(Results, TheCountWaitsWhileThePlayerWalksIn)
{
    GameHarness game;
    ShowResults(game, 4, 15, 20, 2000);
    game.input.Tap(DIK_LCONTROL);
    game.Frame(Eighth);
    game.Frames(20, 0.2f);
    EXPECT_EQ(game.Top()->GetParam("Achieved"), "20");
    EXPECT_EQ(game.Top()->GetParam("Money"), "2500");
    // Once the walk is over the count goes on.
    game.Frames(10, 0.25f);
    EXPECT_EQ(game.Top()->GetParam("Achieved"), "15");
}

TEST(Tweens, SineCosineAndWobble)
{
    CSineTween arc(1.0f, 30.0f, 0.0f);
    CCosineTween sweep(1.0f, 30.0f, 30.0f);
    CWobble wobble(20.0f, 0.0f, 80.0f);
    const struct
    {
        float advance;
        float arc;
        float sweep;
        bool done;
    } steps[] = {
        {0.0f, 0.0f, 60.0f, false}, {0.5f, 30.0f, 30.0f, false}, {0.25f, 21.2132f, 8.7868f, false},
        {0.25f, 0.0f, 0.0f, true},  {5.0f, 0.0f, 0.0f, true}, // held at the end
    };
    for (const auto& step : steps)
    {
        EXPECT_NEAR(arc.Advance(step.advance), step.arc, 1e-3f) << arc.Time();
        EXPECT_NEAR(sweep.Advance(step.advance), step.sweep, 1e-3f) << sweep.Time();
        EXPECT_EQ(arc.IsDone(), step.done) << arc.Time();
    }
    EXPECT_FLOAT_EQ(arc.Time(), 1.0f);
    EXPECT_NEAR(arc.Rewind(), 0.0f, 1e-6f);
    EXPECT_FALSE(arc.IsDone());

    // 80 degrees a second: a quarter turn swings out to the amplitude, and
    // on for ever.
    EXPECT_NEAR(wobble.Advance(90.0f / 80.0f), 20.0f, 1e-3f);
    EXPECT_NEAR(wobble.Advance(180.0f / 80.0f), -20.0f, 1e-3f);
    EXPECT_FALSE(wobble.IsDone());
    EXPECT_EQ(wobble.Rewind(), 0.0f);
    EXPECT_EQ(wobble.Time(), 0.0f);
}
