// Five whole days played through the keys by a bot that repairs every
// breakdown, on to the ending.

#include "game/GSDone.h"
#include "game/GSGame.h"
#include "game/StateParams.h"
#include "tests/game/FloorBot.h"
#include "tests/game/GameHarness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

TEST(FiveDays, ABotThatRepairsEveryBreakdownReachesTheEnding)
{
    GameHarness game;
    game.drawFrames = false;
    game.UseDefaultBindings();
    game.Start("GSMenu");
    std::srand(20240214);
    FloorBot bot(game);

    // One frame per key here: the bot must see every frame of a day.
    game.input.Tap(DIK_RETURN);
    game.Frame();
    ASSERT_EQ(game.TopName(), "GSGame");

    std::vector<int> hearts;
    std::vector<int> money;
    bool endingSeen = false;
    for (int frame = 0; frame < 100000 && game.TopName() != "GSMenu"; ++frame)
    {
        // Every seventh frame is drawn, which must take nothing from the play.
        game.drawFrames = frame % 7 == 0;
        if (auto* day = game.TopAs<GSGame>())
        {
            int achieved = day->Achieved();
            bot.BeforeFrame(GameHarness::FrameTime);
            game.Frame();
            bot.AfterFrame();
            if (game.Top() != day)
            {
                hearts.push_back(achieved);
                continue;
            }
            // Drawn at most a step (4 pixels across, 8 up or down) behind.
            PixelPoint drawn = day->DrawnPlayerPosition();
            EXPECT_LE(std::abs(drawn.x - day->Player().x), 4);
            EXPECT_LE(std::abs(drawn.y - day->Player().y), 8);
            continue;
        }
        auto* done = game.TopAs<GSDone>();
        ASSERT_NE(done, nullptr) << "the day ended in " << game.TopName();
        game.Frame();
        if (game.Top() != done)
            continue;
        if (done->IsEndingStarted())
        {
            endingSeen = endingSeen || done->GetPhase() == GSDone::PhaseHeartRises;
            if (done->HeartY() <= -64.0f)
                game.input.Tap(DIK_ESCAPE);
            continue;
        }
        // Once the day's hearts are counted, on to the next day.
        if (GetIntParam(*done, "Achieved") == 0)
        {
            money.push_back(GetIntParam(*done, "Money"));
            game.input.Tap(DIK_LCONTROL);
        }
    }

    ASSERT_EQ(hearts.size(), 5u);
    const int needed[] = {3, 6, 9, 12, 15};
    for (int d = 0; d < 5; ++d)
        EXPECT_GE(hearts[d], needed[d]) << "day " << d + 1;
    // These five days as they went before the player and the view were drawn
    // between the steps: nothing of the drawing reaches the play.
    EXPECT_EQ(hearts, (std::vector<int>{18, 21, 20, 23, 25}));
    EXPECT_EQ(game.sound.Count("play Broken"), 48);
    EXPECT_EQ(bot.RepairsStarted(), 48);
    EXPECT_TRUE(endingSeen);
    EXPECT_EQ(game.TopName(), "GSMenu");
    EXPECT_EQ(bot.Surprises(), 0);
    // Breakdowns in the last seconds of a day may be left for the shift's end.
    EXPECT_GE(bot.RepairsStarted(), game.sound.Count("play Broken") - 5);
    ASSERT_EQ(money.size(), 5u);
    int allHearts = 0;
    for (int h : hearts)
        allHearts += h;
    EXPECT_EQ(money.back(), 5 * 500 + 10 * allHearts);
    EXPECT_EQ(money.back(), 3570);
    std::printf("five days: hearts");
    for (int h : hearts)
        std::printf(" %d", h);
    std::printf(", money %d, %d breakdowns, %d repairs, %d places to stand\n", money.back(),
                game.sound.Count("play Broken"), bot.RepairsStarted(), bot.PlaceCount());
}
