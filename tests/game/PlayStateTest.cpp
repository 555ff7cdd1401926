// The play state as a whole: the day's set-up, the heads-up texts, the end
// of the shift and its outcome, Escape, and copies of the state.

#include "game/GSDone.h"
#include "game/GSGame.h"
#include "game/StateParams.h"
#include "tests/game/GameHarness.h"

#include <gtest/gtest.h>

namespace
{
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
    game.Frame();
    EXPECT_TRUE(game.renderer.HasText("Shift End 02:59"));
}
