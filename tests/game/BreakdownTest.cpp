// Breakdowns and repairs: when machines break, the fault each kind gets,
// what a broken machine does to the parts, and the player's repair.

#include "game/Drawing.h"
#include "game/GSGame.h"
#include "game/StateParams.h"
#include "tests/game/DayHelpers.h"
#include "tests/game/GameHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>

namespace
{
GSGame* StartDay(GameHarness& game, int level = 0)
{
    game.UseDefaultBindings();
    CAppState* state = MakeState("GSGame");
    SetIntParam(*state, "Level", level);
    return static_cast<GSGame*>(game.Start(state));
}

// Breaks every machine but the one in that machine order, so that the
// next breakdown must choose it.
void LeaveOnlyWorking(GSGame& day, int order)
{
    for (int other = 0; other < MachineCount; ++other)
        day.Machine(other).broken = other != order;
}

int BrokenCount(GSGame& day)
{
    int count = 0;
    for (int order = 0; order < MachineCount; ++order)
        count += day.Machine(order).broken;
    return count;
}

CHeartPart PartAt(int path, int segment, const HeartRecipe& recipe)
{
    CHeartPart part;
    part.SetRecipe(recipe);
    part.pathIndex = path;
    part.segmentIndex = segment;
    return part;
}
} // namespace

TEST(Breakdowns, TheFirstComesAfterTheDaysIntervalAndTheNextUpToTwoSecondsSooner)
{
    const float intervals[] = {25.0f, 23.5f, 22.0f, 20.5f, 19.0f};
    for (int level = 0; level < 5; ++level)
    {
        GameHarness game;
        GSGame* day = StartDay(game, level);
        game.drawFrames = false;
        std::srand(static_cast<unsigned>(level + 1));
        std::vector<float> times;
        while (times.size() < 4)
        {
            int broken = BrokenCount(*day);
            game.Frame();
            if (BrokenCount(*day) != broken)
                times.push_back(day->Elapsed());
            for (int order = 0; order < MachineCount; ++order)
                day->Machine(order).broken = false;
        }
        // Frames of 1/60 s add up to a little less than the seconds they stand for.
        EXPECT_NEAR(times[0], intervals[level], 1.01f * GameHarness::FrameTime) << level;
        for (std::size_t i = 1; i < times.size(); ++i)
        {
            float gap = times[i] - times[i - 1];
            EXPECT_GE(gap, intervals[level] - 1.98f - 0.02f) << level;
            EXPECT_LE(gap, intervals[level] + 0.02f) << level;
        }
        EXPECT_EQ(game.sound.Count("play Broken"), 4);
    }
}

TEST(Breakdowns, EachKindOfMachineGetsItsOwnFault)
{
    const struct
    {
        const char* what;
        int order;
        std::set<int> faults; // shapes of a spawner, colours of a sprayer
    } cases[] = {
        {"spawner 1", Spawner1Index, {ShapeBottom, ShapeTopV, ShapeBottomV}},
        {"spawner 2", Spawner2Index, {ShapeTop, ShapeTopV, ShapeBottomV}},
        {"sprayer 1", Sprayer1Index, {ColourGrey, ColourGreen, ColourYellow, ColourBlue}},
        {"sprayer 2", Sprayer2Index, {ColourGrey, ColourGreen, ColourYellow, ColourBlue}},
        {"combiner", CombinerIndex, {}},
        {"packer", PackerIndex, {}},
    };
    for (const auto& test : cases)
    {
        GameHarness game;
        GSGame* day = StartDay(game);
        std::set<int> seen;
        for (unsigned seed = 1; seed <= 60; ++seed)
        {
            std::srand(seed);
            CGameObject& machine = day->Machine(test.order);
            machine.recipe = machine.savedRecipe;
            machine.colour = machine.savedColour;
            LeaveOnlyWorking(*day, test.order);
            day->BreakRandomMachine();
            ASSERT_TRUE(machine.broken) << test.what;
            const HeartRecipe& made = machine.recipe;
            if (machine.type == OT_SPAWNER)
            {
                // The shape changes, the colours stay, the missing half stays missing.
                int shape = test.order == Spawner1Index ? made.topShape : made.bottomShape;
                int other = test.order == Spawner1Index ? made.bottomShape : made.topShape;
                EXPECT_EQ(other, ShapeNone) << test.what;
                EXPECT_EQ(made.topColour, machine.savedRecipe.topColour) << test.what;
                EXPECT_EQ(made.bottomColour, machine.savedRecipe.bottomColour) << test.what;
                seen.insert(shape);
            }
            else if (machine.type == OT_SPRAYER)
                seen.insert(machine.colour);
            else
            {
                EXPECT_EQ(made, HeartRecipe()) << test.what;
                EXPECT_EQ(machine.colour, ColourNone) << test.what;
            }
        }
        EXPECT_EQ(seen, test.faults) << test.what;
        EXPECT_EQ(game.sound.Count("play Broken"), 60) << test.what;
    }
}

TEST(Breakdowns, WithEveryMachineBrokenNothingMoreHappens)
{
    GameHarness game;
    GSGame* day = StartDay(game);
    for (int order = 0; order < MachineCount; ++order)
        day->Machine(order).broken = true;
    day->BreakRandomMachine();
    EXPECT_EQ(game.sound.Count("play Broken"), 0);
}

TEST(Breakdowns, BrokenMachinesSpoilTheParts)
{
    GameHarness game;
    GSGame* day = StartDay(game);

    // A spawner forms its wrong shape.
    CGameObject& spawner = day->Machine(Spawner1Index);
    spawner.broken = true;
    spawner.recipe.topShape = ShapeTopV;
    spawner.spawnTimer = 4.99f;
    StepObject(spawner, *day, day->Objects(), day->Parts(), GSGame::ObjectStep);
    ASSERT_EQ(day->Parts().size(), 1u);
    EXPECT_EQ(day->Parts().front().topShape, ShapeTopV);

    // A sprayer, even one broken to grey, sprays its colour when the stop ends.
    CGameObject& sprayer = day->Machine(Sprayer2Index);
    sprayer.broken = true;
    sprayer.colour = ColourGrey;
    day->Parts().assign(1, PartAt(1, 4, {ColourNone, ColourGrey, ShapeNone, ShapeBottom}));
    day->UpdateParts(0.99f);
    EXPECT_EQ(game.sound.Count("play Spray"), 0);
    day->UpdateParts(0.02f);
    EXPECT_EQ(day->Parts().front().bottomColour, ColourGrey);
    EXPECT_EQ(game.sound.Count("play Spray"), 1);
    sprayer.colour = ColourBlue;
    day->Parts().assign(1, PartAt(1, 4, {ColourNone, ColourGrey, ShapeNone, ShapeBottom}));
    day->UpdateParts(1.0f);
    EXPECT_EQ(day->Parts().front().bottomColour, ColourBlue);

    // The combiner takes the halves and joins none.
    day->Machine(CombinerIndex).broken = true;
    day->Parts().assign({PartAt(0, 8, {ColourRed, ColourNone, ShapeTop, ShapeNone}),
                         PartAt(1, 8, {ColourNone, ColourRed, ShapeNone, ShapeBottom})});
    day->UpdateParts(0.2f);
    EXPECT_TRUE(day->Parts().empty());

    // The packer packs nothing.
    day->Machine(PackerIndex).broken = true;
    day->Parts().assign(1, PartAt(2, 4, {ColourRed, ColourRed, ShapeTop, ShapeBottom}));
    day->UpdateParts(1.0f);
    EXPECT_EQ(day->Parts().front().topShape, ShapeTop);
}

TEST(Repair, OnePressStartsItAndItEnds121FramesLaterWithTheKeyLetGo)
{
    GameHarness game;
    GSGame* day = StartDay(game);
    game.Frames(3);
    // The player starts in front of spawner 1.
    CGameObject& spawner = day->Machine(Spawner1Index);
    spawner.broken = true;
    spawner.recipe.topShape = ShapeBottom;

    game.input.Tap(DIK_LCONTROL);
    game.Frame();
    EXPECT_EQ(day->MachineUnderRepair(), Spawner1Index);
    EXPECT_EQ(day->Player().animName, "Player.Repair");
    EXPECT_TRUE(game.sound.IsLooping("Repair"));

    game.Frames(119);
    EXPECT_TRUE(spawner.broken);
    EXPECT_EQ(day->MachineUnderRepair(), Spawner1Index);
    // The player stays put meanwhile, whatever the keys say.
    game.input.Hold(DIK_RIGHT);
    game.Frame();
    EXPECT_EQ(day->Player().x, 180);
    EXPECT_EQ(day->Player().animName, "Player.Repair");

    game.Frame();
    EXPECT_FALSE(spawner.broken);
    EXPECT_EQ(spawner.recipe, spawner.savedRecipe);
    EXPECT_EQ(day->MachineUnderRepair(), NoObject);
    EXPECT_FALSE(game.sound.IsLooping("Repair"));
    // The frame that ends the repair already takes the keys again.
    EXPECT_EQ(day->Player().animName, "Player.Walk.R");
}

TEST(Repair, OnlyABrokenMachineInFrontAndOnlyTheFirstInOrderCounts)
{
    GameHarness game;
    GSGame* day = StartDay(game);
    game.Frames(3);

    // A working machine in front: the key does nothing.
    game.input.Hold(DIK_LCONTROL);
    game.Frames(5);
    EXPECT_EQ(day->MachineUnderRepair(), NoObject);
    EXPECT_FALSE(game.sound.IsLooping("Repair"));
    game.input.Release(DIK_LCONTROL);
    game.Frame();

    // In the air in front of a broken machine: nothing either.
    CGameObject& spawner = day->Machine(Spawner1Index);
    spawner.broken = true;
    day->Player().support = NoObject;
    game.input.Hold(DIK_LCONTROL);
    game.input.InputUpdate(0.0f);
    day->StartRepairOnAction();
    EXPECT_EQ(day->MachineUnderRepair(), NoObject);
    spawner.broken = false;
    day->Player().support = MachineCount;

    // A player tall enough to stand in front of spawner 1 and sprayer 1
    // (the step that would let it fall does not come): only spawner 1, the
    // first in order, is faced.
    CGameObject& player = day->Player();
    player.boxBottom = 150;
    day->Machine(Sprayer1Index).broken = true;
    day->StartRepairOnAction();
    EXPECT_EQ(day->MachineUnderRepair(), NoObject);
    spawner.broken = true;
    day->StartRepairOnAction();
    EXPECT_EQ(day->MachineUnderRepair(), Spawner1Index);
}

TEST(Repair, TheTallPlayerFacesTheSecondMachineWhenTheFirstIsAway)
{
    // The counterpart of the test above: the sprayer is within reach.
    GameHarness game;
    GSGame* day = StartDay(game);
    day->Player().boxBottom = 150;
    day->Player().support = MachineCount;
    day->Machine(Spawner1Index).x += 400;
    day->Machine(Sprayer1Index).broken = true;
    game.input.Hold(DIK_LCONTROL);
    game.input.InputUpdate(0.0f);
    day->StartRepairOnAction();
    EXPECT_EQ(day->MachineUnderRepair(), Sprayer1Index);
}

TEST(Repair, RepairedCombinerForgetsItsHalf)
{
    GameHarness game;
    GSGame* day = StartDay(game);
    game.Frames(3);
    CGameObject& combiner = day->Machine(CombinerIndex);
    combiner.broken = true;
    combiner.held = {ColourGrey, ColourNone, ShapeTop, ShapeNone};
    // Standing on the platform in front of the combiner.
    CGameObject& player = day->Player();
    player.x = 540;
    player.y = 594;
    game.Frames(2);
    game.input.Tap(DIK_LCONTROL);
    game.Frames(122);
    EXPECT_FALSE(combiner.broken);
    EXPECT_EQ(combiner.held, HeartRecipe());

    // The next pair is joined again.
    day->Parts().assign({CHeartPart(), CHeartPart()});
    day->Parts().front() = PartAt(0, 8, {ColourRed, ColourNone, ShapeTop, ShapeNone});
    day->Parts().back() = PartAt(1, 8, {ColourNone, ColourRed, ShapeNone, ShapeBottom});
    day->UpdateParts(0.2f);
    ASSERT_EQ(day->Parts().size(), 1u);
    EXPECT_EQ(day->Parts().front().pathIndex, 2);
}

TEST(Repair, AJumpInTheSameFrameIsDropped)
{
    GameHarness game;
    GSGame* day = StartDay(game);
    game.Frames(3);
    day->Machine(Spawner1Index).broken = true;
    game.input.Tap(DIK_UP);
    game.input.Tap(DIK_LCONTROL);
    game.Frame();
    EXPECT_EQ(day->MachineUnderRepair(), Spawner1Index);
    EXPECT_FALSE(day->Player().jumping);
    game.Frames(30);
    EXPECT_EQ(day->Player().y, 97);
}

TEST(Repair, LeavingTheDayDuringARepairStopsItsSound)
{
    GameHarness game;
    GSGame* day = StartDay(game);
    BeginRepairAtSpawner1(game, *day);
    ASSERT_TRUE(game.sound.IsLooping("Repair"));
    game.input.Tap(DIK_ESCAPE);
    game.Frame();
    EXPECT_EQ(game.TopName(), "GSMenu");
    EXPECT_FALSE(game.sound.IsLooping("Repair"));
}

namespace
{
std::vector<FilledRect> RectsOf(const RecordingRenderer& renderer, std::uint32_t colour)
{
    std::vector<FilledRect> rects;
    for (const FilledRect& rect : renderer.Rects())
        if (rect.colour == colour)
            rects.push_back(rect);
    return rects;
}

// The rect at (x, y), or null.
const FilledRect* RectAt(const RecordingRenderer& renderer, int x, int y, std::uint32_t colour)
{
    for (const FilledRect& rect : renderer.Rects())
        if (rect.x == x && rect.y == y && rect.colour == colour)
            return &rect;
    return nullptr;
}
} // namespace

TEST(Repair, ABarOverTheMachineFillsAsTheRepairRunsAndFlashesWhenItIsDone)
{
    GameHarness game;
    GSGame* day = StartDay(game);
    BeginRepairAtSpawner1(game, *day);
    ASSERT_EQ(day->MachineUnderRepair(), Spawner1Index);

    // Spawner 1 stands at (89, 64) in the first view: the bar's frame is
    // 64 x 8 above it, its inside 62 pixels wide.
    const int barX = 89 + 32;
    const int barY = 64 - 10;
    const struct
    {
        int frames; // since the frame the repair began in
        int filled;
    } bars[] = {{0, 0}, {60, 31}, {120, 62}};
    int frames = 0;
    for (const auto& bar : bars)
    {
        game.Frames(bar.frames - frames);
        frames = bar.frames;
        const FilledRect* frame = RectAt(game.renderer, barX, barY, OutlineDark);
        ASSERT_NE(frame, nullptr) << bar.frames;
        EXPECT_EQ(frame->width, 64);
        EXPECT_EQ(frame->height, 8);
        const FilledRect* fill = RectAt(game.renderer, barX + 1, barY + 1, SignalGreen);
        EXPECT_EQ(fill != nullptr ? fill->width : 0, bar.filled) << bar.frames;
    }

    // Done: the bar full in white and a fading white flash over the hull,
    // with a ding.
    game.Frame();
    ASSERT_FALSE(day->Machine(Spawner1Index).broken);
    EXPECT_EQ(game.sound.Count("play Repaired"), 1);
    const FilledRect* full = RectAt(game.renderer, barX + 1, barY + 1, HighlightWhite);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->width, 62);
    std::uint32_t firstAlpha = 0;
    for (int frame = 0; frame < 30; ++frame)
    {
        const FilledRect* flash = nullptr;
        for (const FilledRect& rect : game.renderer.Rects())
            if (rect.x == 89 && rect.y == 64 && rect.width == 128 && rect.height == 80)
                flash = &rect;
        if (flash == nullptr)
        {
            // About 0.3 s.
            EXPECT_GE(frame, 16);
            EXPECT_LE(frame, 19);
            EXPECT_EQ(RectAt(game.renderer, barX, barY, OutlineDark), nullptr);
            break;
        }
        std::uint32_t alpha = flash->colour >> 24;
        EXPECT_EQ(flash->colour & 0xFFFFFFu, 0xFFFFFFu);
        if (frame == 0)
            firstAlpha = alpha;
        EXPECT_LE(alpha, firstAlpha);
        game.Frame();
    }
    EXPECT_GT(firstAlpha, 0x80u);
}

namespace
{
struct ExpectedArrow
{
    const char* machine;
    float x, y;           // the middle of the arrow on the screen
    float badgeX, badgeY; // the middle of the badge it points at
};

// Every rect in the badge's red is part of one of the arrows, each arrow
// has some, and (with checkDirections) points at its badge: its tip
// reaches further from its middle than its base.
void ExpectArrows(const RecordingRenderer& renderer, const std::vector<ExpectedArrow>& arrows,
                  bool checkDirections)
{
    const float reach = 16.0f;
    std::vector<FilledRect> red = RectsOf(renderer, BadgeRed);
    for (const FilledRect& rect : red)
    {
        bool within = false;
        for (const ExpectedArrow& arrow : arrows)
            within =
                within || (rect.x >= arrow.x - reach && rect.x + rect.width <= arrow.x + reach &&
                           rect.y >= arrow.y - reach && rect.y + 1 <= arrow.y + reach);
        EXPECT_TRUE(within) << "a red row at " << rect.x << "," << rect.y << " of width "
                            << rect.width;
    }
    for (const ExpectedArrow& arrow : arrows)
    {
        // How far the arrow's red reaches towards the badge and away from it.
        float towardsX = arrow.badgeX - arrow.x;
        float towardsY = arrow.badgeY - arrow.y;
        float length = std::hypot(towardsX, towardsY);
        float ahead = -reach;
        float behind = -reach;
        int rows = 0;
        for (const FilledRect& rect : red)
        {
            float y = static_cast<float>(rect.y) + 0.5f - arrow.y;
            if (std::abs(y) > reach || rect.x > arrow.x + reach ||
                rect.x + rect.width < arrow.x - reach)
                continue;
            ++rows;
            for (float x : {rect.x + 0.5f, rect.x + rect.width - 0.5f})
            {
                float along = ((x - arrow.x) * towardsX + y * towardsY) / length;
                ahead = std::max(ahead, along);
                behind = std::max(behind, -along);
            }
        }
        ASSERT_GT(rows, 4) << arrow.machine << ": no arrow";
        if (checkDirections)
        {
            EXPECT_GT(ahead, behind + 1.0f) << arrow.machine;
        }
    }
}
} // namespace

TEST(Breakdowns, AnArrowAtTheEdgeOfTheViewPointsAtEachBrokenMachineOutOfView)
{
    GameHarness game;
    GSGame* day = StartDay(game);
    game.Frames(3);

    // Nothing broken, and then only the two machines of the first view:
    // their badges show, no arrow.
    EXPECT_TRUE(RectsOf(game.renderer, BadgeRed).empty());
    day->Machine(Spawner1Index).broken = true;
    day->Machine(Sprayer1Index).broken = true;
    game.Frame();
    EXPECT_EQ(game.renderer.SectionsNamed("Repair.Icon").size(), 2u);
    EXPECT_TRUE(RectsOf(game.renderer, BadgeRed).empty());

    // All six: an arrow for each of the four out of view, at the edge
    // nearest to its badge (clear of the texts at the top and the bottom).
    for (int order = 0; order < MachineCount; ++order)
        day->Machine(order).broken = true;
    game.Frame();
    ExpectArrows(game.renderer,
                 {
                     {"spawner 2", 624, 84, 825, 84},
                     {"sprayer 2", 624, 357, 787, 357},
                     {"combiner", 484, 440, 484, 559},
                     {"packer", 216, 440, 216, 933},
                 },
                 true);

    // Down on the floor by the packer, the packer shows and the others
    // are out of view above; spawner 2 and sprayer 2 share the corner.
    day->Player().x = 280;
    day->Player().y = 1274;
    game.Frames(2);
    ASSERT_EQ(day->DrawnViewOffset().y, -800);
    ASSERT_EQ(day->DrawnViewOffset().x, 0);
    ExpectArrows(game.renderer,
                 {
                     {"spawner 1", 109, 40, 109, -716},
                     {"sprayer 1", 159, 40, 159, -559},
                     {"combiner", 484, 40, 484, -241},
                     {"sprayer 2", 624, 40, 787, -443},
                     {"spawner 2", 624, 40, 825, -716},
                 },
                 false);
}
