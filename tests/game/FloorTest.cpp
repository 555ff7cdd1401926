// The factory floor and the player: the layout, walking, jumping and
// falling against walls and platforms, the animation the keys choose, the
// view that follows the player, and how objects are drawn.

#include "game/GSGame.h"
#include "tests/game/GameHarness.h"
#include "tests/game/RecordingFloorHost.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
GSGame* StartDay(GameHarness& game)
{
    game.UseDefaultBindings();
    return static_cast<GSGame*>(game.Start("GSGame"));
}

// Puts the player at (x, y) with nothing going on, as after a landing.
void Place(GSGame& day, int x, int y)
{
    CGameObject& player = day.Player();
    player.x = x;
    player.y = y;
    player.jumping = false;
    player.fallCount = 0;
    player.support = NoObject;
}

bool Standing(const GSGame& day)
{
    const CGameObject& player = day.Player();
    return !player.jumping && player.HasSupport() && FindSupport(day.Objects(), player) != NoObject;
}

// One fixed step of every object, as the play state takes them.
void StepFloor(GSGame& day)
{
    for (CGameObject& object : day.Objects())
        StepObject(object, day, day.Objects(), day.Parts(), GSGame::ObjectStep);
}

struct JumpRecord
{
    int top;
    int landedY;
};

// Taps the jump key once and follows the jump until the player stands again.
JumpRecord Jump(GameHarness& game, GSGame& day)
{
    game.input.Tap(DIK_UP);
    game.Frame();
    JumpRecord record{day.Player().y, 0};
    game.FramesUntil(
        [&]
        {
            record.top = std::min(record.top, day.Player().y);
            return Standing(day);
        },
        600);
    record.landedY = day.Player().y;
    return record;
}
} // namespace

TEST(Floor, SixtyOneObjectsInTheirOrder)
{
    ObjectList objects = BuildFloorObjects();
    ASSERT_EQ(objects.size(), 61u);
    const int machineTypes[MachineCount] = {OT_SPAWNER, OT_SPAWNER,  OT_SPRAYER,
                                            OT_SPRAYER, OT_COMBINER, OT_PACKER};
    for (int i = 0; i < MachineCount; ++i)
    {
        EXPECT_EQ(objects[i].type, machineTypes[i]);
        EXPECT_EQ(objects[i].boxRight - objects[i].boxLeft, 128);
        EXPECT_EQ(objects[i].boxBottom - objects[i].boxTop, 80);
    }
    EXPECT_EQ(objects[Spawner2Index].x, 805);
    EXPECT_EQ(objects[PackerIndex].y, 913);
    EXPECT_EQ(std::count_if(objects.begin(), objects.end(),
                            [](const CGameObject& o) { return o.type == OT_PLATFORM; }),
              51);
    const CGameObject& first = objects[MachineCount];
    EXPECT_EQ(first.x, 168);
    EXPECT_EQ(first.y, 98);
    EXPECT_EQ(first.boxRight, 86);
    EXPECT_EQ(first.boxBottom, 5);
    for (int i = 57; i < 60; ++i)
        EXPECT_EQ(objects[i].type, OT_WALL);
    const CGameObject& player = objects[PlayerIndex];
    EXPECT_EQ(player.type, OT_PLAYER);
    EXPECT_EQ(player.boxLeft, -8);
    EXPECT_EQ(player.boxTop, -31);
    EXPECT_EQ(player.boxRight, 7);
    EXPECT_EQ(player.boxBottom, 1);
    EXPECT_TRUE(std::all_of(objects.begin(), objects.end(),
                            [](const CGameObject& o) { return o.isStatic && !o.HasSupport(); }));
    // Standing at the start, the player is on the first platform.
    EXPECT_EQ(FindSupport(objects, player), MachineCount);
}

TEST(Floor, JumpsRiseUntilTheTopWallAndLandWhereTheyStarted)
{
    GameHarness game;
    GSGame* day = StartDay(game);
    game.Frames(2);
    ASSERT_TRUE(Standing(*day));

    // From the start platform the top wall stops the rise at y 31.
    JumpRecord start = Jump(game, *day);
    EXPECT_EQ(start.top, 31);
    EXPECT_EQ(start.landedY, 97);
    EXPECT_EQ(day->Player().x, 180);

    // With headroom a jump rises 93 pixels.
    Place(*day, 100, 1274);
    game.Frames(2);
    ASSERT_TRUE(Standing(*day));
    JumpRecord floor = Jump(game, *day);
    EXPECT_EQ(floor.top, 1274 - 93);
    EXPECT_EQ(floor.landedY, 1274);

    // Up through the step above, and down onto it.
    Place(*day, 260, 1274);
    game.Frames(2);
    JumpRecord step = Jump(game, *day);
    EXPECT_EQ(step.landedY, 1239);
}

// No CGameApp exists in these two: the floor steps on a host of the test's own.
TEST(Floor, AJumpTakesOneTableEntryAStepAndEndsWhereTheTableEnds)
{
    RecordingFloorHost host;
    GSGame day(host);
    day.BuildFloor();
    day.StartDay();
    CGameObject& player = day.Player();
    Place(day, 100, 1274);
    StepFloor(day);
    ASSERT_TRUE(player.HasSupport());

    player.jumping = true;
    player.jumpIndex = 0;
    std::vector<int> rises;
    std::vector<bool> jumping;
    for (int step = 0; step < 24; ++step)
    {
        int before = player.y;
        StepFloor(day);
        rises.push_back(before - player.y);
        jumping.push_back(player.jumping);
    }
    // Entries 1 to 22, the last of them a 0; the 23rd step ends the jump,
    // and the fall starts in the next.
    EXPECT_EQ(rises, (std::vector<int>{8, 8, 8, 7, 7, 7, 6, 6, 5, 5, 4, 4,
                                       3, 3, 3, 2, 2, 2, 1, 1, 1, 0, 0, -1}));
    std::vector<bool> expected(22, true);
    expected.insert(expected.end(), {false, false});
    EXPECT_EQ(jumping, expected);
    EXPECT_EQ(player.y, 1274 - 93 + 1);
}

TEST(Floor, StepsOnItsHostWithoutAnApplication)
{
    RecordingFloorHost host;
    GSGame day(host);
    day.BuildFloor();
    day.StartDay();
    CGameObject& player = day.Player();
    SetAnimation(player, "Player.Walk.R", host);
    SetAnimation(player, "Player.Walk.R", host);
    EXPECT_EQ(host.animations, (std::vector<std::string>{"Player.Walk.R"}));

    // The 251st step forms the first halves; every step moves the
    // animation on by its 20 ms.
    for (int step = 0; step < 251; ++step)
        StepFloor(day);
    EXPECT_EQ(day.Parts().size(), 2u);
    EXPECT_EQ(host.sounds, (std::vector<std::string>{"play Form", "play Form"}));
    EXPECT_NEAR(player.animPos.time, 251 * 20.0f, 0.5f);

    // On past both sprayers; a breakdown and a repair sound the same way.
    day.UpdateParts(30.0f);
    EXPECT_EQ(host.Count("play Spray"), 2);
    day.BreakRandomMachine();
    EXPECT_EQ(host.Count("play Broken"), 1);
}

TEST(Floor, WallsKeepThePlayerOnTheFloor)
{
    GameHarness game;
    GSGame* day = StartDay(game);
    Place(*day, 500, 1274);
    game.input.Hold(DIK_LEFT);
    game.Frames(300);
    EXPECT_EQ(day->Player().x, 8);
    game.input.Release(DIK_LEFT);
    game.input.Hold(DIK_RIGHT);
    game.Frames(400);
    EXPECT_EQ(day->Player().x, 1017);
    EXPECT_EQ(day->Player().y, 1274);
}

TEST(Floor, FallsSpeedUpTheLongerTheyLast)
{
    GameHarness game;
    GSGame* day = StartDay(game);
    Place(*day, 100, 600);
    std::vector<int> drops;
    for (int step = 0; step < 12; ++step)
    {
        int before = day->Player().y;
        StepObject(day->Player(), *day, day->Objects(), day->Parts(), GSGame::ObjectStep);
        drops.push_back(day->Player().y - before);
    }
    EXPECT_EQ(drops, (std::vector<int>{1, 1, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4}));
}

TEST(Floor, KeysChooseTheAnimation)
{
    GameHarness game;
    GSGame* day = StartDay(game);
    const CGameObject& player = day->Player();
    // Never animated: drawn standing, and it faces left.
    EXPECT_TRUE(player.animName.empty());
    game.renderer.BeginFrame();
    DrawObject(player, game.renderer, 0, 0);
    EXPECT_EQ(game.renderer.Calls(), (std::vector<std::string>{"section Player.R.Stand 180,97"}));
    // The control comes before the object steps, and the first step (in the
    // second frame) is the one that finds the platform.
    game.Frames(2);
    EXPECT_EQ(player.animName, "Player.Fall.L");
    game.Frame();
    EXPECT_EQ(player.animName, "Player.Stand.L");

    const struct
    {
        std::vector<int> keys;
        const char* animation;
        int dx;
    } cases[] = {
        {{DIK_RIGHT}, "Player.Walk.R", 12},
        {{}, "Player.Stand.R", 0},
        {{DIK_LEFT}, "Player.Walk.L", -12},
        {{}, "Player.Stand.L", 0},
        // Both directions: one pixel each way per pass, and the left animation.
        {{DIK_LEFT, DIK_RIGHT}, "Player.Walk.L", 0},
    };
    for (const auto& test : cases)
    {
        game.input.ReleaseAll();
        for (int key : test.keys)
            game.input.Hold(key);
        game.Frame();
        int x = player.x;
        for (int frame = 0; frame < 3; ++frame)
            game.Frame();
        EXPECT_EQ(player.animName, test.animation);
        // Three frames hold two or three steps of 4 pixels.
        if (test.dx == 0)
            EXPECT_EQ(player.x, x) << test.animation;
        else
            EXPECT_NEAR(player.x - x, test.dx, 4) << test.animation;
    }

    // Off the platform's edge: falling, then a jump facing right.
    game.input.ReleaseAll();
    game.input.Hold(DIK_RIGHT);
    game.FramesUntil([&] { return !player.HasSupport() && player.fallCount > 3; }, 120);
    game.Frame();
    EXPECT_EQ(player.animName, "Player.Fall.R");
    game.input.ReleaseAll();
    game.FramesUntil([&] { return Standing(*day); }, 600);
    game.input.Hold(DIK_UP);
    game.FramesUntil([&] { return player.jumping && !player.HasSupport(); }, 10);
    game.Frame();
    EXPECT_EQ(player.animName, "Player.Jump.R");
}

TEST(Floor, ViewFollowsThePlayerUpToTheEdges)
{
    GameHarness game;
    GSGame* day = StartDay(game);
    const struct
    {
        int x;
        int y;
        int sx;
        int sy;
    } cases[] = {
        {180, 97, 0, 0},
        {500, 600, -180, -360},
        {1017, 1274, -384, -800},
        {700, 1040, -380, -800},
    };
    for (const auto& test : cases)
    {
        Place(*day, test.x, test.y);
        day->FollowPlayer();
        EXPECT_EQ(day->ViewX(), test.sx) << test.x << "," << test.y;
        EXPECT_EQ(day->ViewY(), test.sy) << test.x << "," << test.y;
    }
}

TEST(Floor, ObjectsAreDrawnWithTheViewOffset)
{
    GameHarness game;
    GSGame* day = StartDay(game);
    ObjectList& objects = day->Objects();
    objects[Sprayer1Index].broken = true;
    game.renderer.BeginFrame();
    for (int index : {int(Spawner1Index), int(Sprayer1Index), int(MachineCount), 57})
        DrawObject(objects[index], game.renderer, -10, -20);
    EXPECT_EQ(
        game.renderer.Calls(),
        (std::vector<std::string>{"section Machine.Hull 79,44", "section Machine.Hull 129,201",
                                  "section Repair.Icon 137,209", "rect 158,78 86x5"}));
    EXPECT_EQ(game.renderer.Rects()[0].colour, 0xFF808080u);

    // A frame of the whole floor: the player with its animation's frame.
    game.Frames(3);
    std::vector<DrawnSection> player = game.renderer.SectionsStarting("Player.Stand.L");
    ASSERT_EQ(player.size(), 1u);
    EXPECT_EQ(player[0].x, 180);
    EXPECT_EQ(player[0].y, 97);
}

namespace
{
// The x at which the player's frame was drawn in the last frame.
int DrawnPlayerX(const GameHarness& game)
{
    std::vector<DrawnSection> player = game.renderer.SectionsStarting("Player.");
    EXPECT_EQ(player.size(), 1u);
    return player.empty() ? -1 : player[0].x;
}
} // namespace

TEST(Floor, ThePlayerIsDrawnBetweenItsLastTwoSteps)
{
    GameHarness game;
    StartDay(game);
    game.input.Hold(DIK_RIGHT);
    // Frames of half a step: the steps go 180, 184, 188 in every other
    // frame, one step behind, and the frames between show the half way.
    std::vector<int> drawn;
    for (int frame = 0; frame < 6; ++frame)
    {
        game.Frame(GSGame::ObjectStep / 2.0f);
        drawn.push_back(DrawnPlayerX(game));
    }
    EXPECT_EQ(drawn, (std::vector<int>{180, 180, 182, 184, 186, 188}));
}

TEST(Floor, AtSixtyFramesASecondThePlayerAndTheViewMoveInEveryFrame)
{
    GameHarness game;
    GSGame* day = StartDay(game);
    // On the floor, where the view follows the player both ways.
    Place(*day, 400, 1274);
    game.Frames(3);
    game.input.Hold(DIK_RIGHT);
    int lastView = day->DrawnViewOffset().x;
    int lastStepped = day->ViewX();
    int standingSteps = 0;
    for (int frame = 0; frame < 60; ++frame)
    {
        game.Frame();
        PixelPoint view = day->DrawnViewOffset();
        // The player stays in the middle of the view, and the view
        // itself moves on in every frame.
        EXPECT_EQ(DrawnPlayerX(game), 320) << frame;
        EXPECT_LT(view.x, lastView) << frame;
        EXPECT_EQ(view.y, -800);
        // At most a step (4 pixels) behind the player's own position.
        PixelPoint player = day->DrawnPlayerPosition();
        EXPECT_LE(player.x, day->Player().x) << frame;
        EXPECT_GE(player.x, day->Player().x - 4) << frame;
        // The floor is drawn with the same view.
        bool floorDrawn = false;
        for (const FilledRect& rect : game.renderer.Rects())
            floorDrawn = floorDrawn || (rect.y == 1275 - 800 && rect.x == view.x);
        EXPECT_TRUE(floorDrawn) << frame;
        lastView = view.x;
        standingSteps += day->ViewX() == lastStepped;
        lastStepped = day->ViewX();
    }
    // Drawn at the steps alone, every sixth frame would stand still.
    EXPECT_EQ(standingSteps, 10);
}
