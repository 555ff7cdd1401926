// The production line: the paths, where parts are drawn, spawning, the
// stops where the machines act, the combiner and the packer, and the belts.

#include "game/PartFlow.h"
#include "game/GSGame.h"
#include "game/StateParams.h"
#include "tests/game/GameHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <numeric>

namespace
{
GSGame* StartDay(GameHarness& game)
{
    game.UseDefaultBindings();
    return static_cast<GSGame*>(game.Start("GSGame"));
}

// Every machine that broke in the frame is as good as new again, so a day
// runs as if nothing ever broke.
void MendMachines(GSGame& day)
{
    for (int order = 0; order < MachineCount; ++order)
    {
        CGameObject& machine = day.Machine(order);
        machine.broken = false;
        machine.recipe = machine.savedRecipe;
        machine.colour = machine.savedColour;
    }
}

CHeartPart PartAt(int path, int segment, float progress, const HeartRecipe& recipe)
{
    CHeartPart part;
    part.SetRecipe(recipe);
    part.pathIndex = path;
    part.segmentIndex = segment;
    part.progress = progress;
    return part;
}

const HeartRecipe GreyTop{ColourGrey, ColourNone, ShapeTop, ShapeNone};
const HeartRecipe RedTop{ColourRed, ColourNone, ShapeTop, ShapeNone};
const HeartRecipe RedBottom{ColourNone, ColourRed, ShapeNone, ShapeBottom};
const HeartRecipe GoodHeart{ColourRed, ColourRed, ShapeTop, ShapeBottom};

// Path 0's and path 1's join stops, path 2's pack stop.
constexpr int JoinStop = 8;
constexpr int PackStop = 4;
} // namespace

// Every path ends at a stop: only a stop hands a part on, never the end of a run.
TEST(Paths, FeedingPathsTakeTheSameTimeAndEveryPathEndsAtAStop)
{
    ConveyorPaths paths = BuildPaths();
    const struct
    {
        int path;
        std::size_t segments;
        float runs;
        float stops;
        int last;
    } cases[] = {
        {0, 9, 1445.0f, 2.2f, SEG_JOIN},
        {1, 9, 1445.0f, 2.2f, SEG_JOIN},
        {2, 7, 1302.0f, 1.0f, SEG_EXIT},
    };
    for (const auto& test : cases)
    {
        const ConveyorPath& path = paths[test.path];
        EXPECT_EQ(path.size(), test.segments);
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path.back().type, test.last) << test.path;
        float runs = 0.0f;
        float stops = 0.0f;
        for (const PathSegment& segment : path)
            (segment.IsRun() ? runs : stops) +=
                segment.IsRun() ? segment.Length() : segment.duration;
        EXPECT_FLOAT_EQ(runs, test.runs) << test.path;
        EXPECT_FLOAT_EQ(stops, test.stops) << test.path;
    }
}

TEST(Paths, PositionFollowsProgressAlongRunsAndStaysAtStops)
{
    ConveyorPaths paths = BuildPaths();
    const struct
    {
        int path;
        int segment;
        float progress;
        int x;
        int y;
    } cases[] = {
        // clang-format off
        { 0, 0,   0.7f, 104, 112}, // a stop: its place
        { 0, 1, 100.5f, 204, 112}, // rightwards
        { 0, 3,  10.5f, 331, 269}, // leftwards: truncated towards zero
        { 0, 2,  40.9f, 341, 152}, // downwards
        { 0, 1, 237.0f, 341, 112}, // the whole run: its end
        { 0, 1, 500.0f, 341, 112},
        { 2, 5, 339.0f, -99, 929},
        { 3, 0,   0.0f,   0,   0}, // no such path
        {-1, 0,   0.0f,   0,   0},
        { 2, 7,   0.0f,   0,   0}, // past the last step
        // clang-format on
    };
    for (const auto& test : cases)
    {
        PathPoint at = PathPosition(paths, PartAt(test.path, test.segment, test.progress, GreyTop));
        EXPECT_EQ(at.x, test.x) << test.path << "/" << test.segment << "/" << test.progress;
        EXPECT_EQ(at.y, test.y) << test.path << "/" << test.segment << "/" << test.progress;
    }
}

TEST(PartFlow, FirstHalvesAreFormedInTheObjectStepAfterFiveSeconds)
{
    GameHarness game;
    GSGame* day = StartDay(game);
    // 250 steps of 0.02 s add up to just under 5 s: the 251st forms them.
    int frame = game.FramesUntil([&] { return !day->Parts().empty(); }, 400);
    EXPECT_EQ(frame, 302);
    EXPECT_NEAR(day->Elapsed(), 5.02f, GameHarness::FrameTime);
    ASSERT_EQ(day->Parts().size(), 2u);
    const CHeartPart& top = day->Parts().front();
    const CHeartPart& bottom = day->Parts().back();
    EXPECT_EQ(top.Recipe(), GreyTop);
    EXPECT_EQ(top.pathIndex, 0);
    EXPECT_EQ(bottom.Recipe(), (HeartRecipe{ColourNone, ColourGrey, ShapeNone, ShapeBottom}));
    EXPECT_EQ(bottom.pathIndex, 1);
    EXPECT_EQ(top.x, 104);
    EXPECT_EQ(bottom.x, 836);
    EXPECT_EQ(game.sound.Count("play Form"), 2);
}

TEST(PartFlow, HalvesFormedTogetherAreJoinedTheFrameTheyArrive)
{
    GameHarness game;
    GSGame* day = StartDay(game);
    std::srand(1);
    const CGameObject& combiner = day->Machine(CombinerIndex);
    int frame = game.FramesUntil(
        [&]
        {
            MendMachines(*day);
            // Never a lone half waiting at the combiner between frames.
            EXPECT_EQ(combiner.held, HeartRecipe());
            return game.sound.Count("play Combine") > 0;
        },
        3000);
    // Formed at 5.02 s, 36.125 s of belts and 2.2 s of stops later.
    EXPECT_EQ(frame, 2602);
    const CHeartPart& heart = day->Parts().back();
    EXPECT_EQ(heart.pathIndex, 2);
    EXPECT_EQ(heart.Recipe(), GoodHeart);
    // It moved on in the frame it was joined, by a whole frame's run.
    EXPECT_NEAR(heart.progress, 40.0f * GameHarness::FrameTime, 1e-4f);
    EXPECT_EQ(heart.x, 490);
    EXPECT_EQ(heart.y, 555);
}

TEST(PartFlow, WithEveryMachineWorkingTheFirstHeartLeavesAt77SecondsThenOneEveryFive)
{
    GameHarness game;
    GSGame* day = StartDay(game);
    std::srand(1);
    std::vector<int> counted;
    int frame = 0;
    while (game.Top() == day)
    {
        int before = day->Achieved();
        game.Frame();
        ++frame;
        if (game.Top() != day)
            break;
        MendMachines(*day);
        if (day->Achieved() != before)
            counted.push_back(frame);
    }
    ASSERT_EQ(counted.size(), 21u);
    EXPECT_EQ(counted.front(), 4615);
    for (std::size_t i = 1; i < counted.size(); ++i)
        EXPECT_EQ(counted[i] - counted[i - 1], 300) << "heart " << i + 1;
    EXPECT_EQ(game.sound.Count("play Complete"), 21);
    EXPECT_EQ(GetIntParam(*game.Top(), "Achieved"), 21);
}

TEST(PartFlow, ALongFrameCarriesTheTimeOnThroughSeveralSteps)
{
    GameHarness game;
    GSGame* day = StartDay(game);
    day->Parts().assign(1, PartAt(0, 0, 0.0f, GreyTop));
    // 1 s at the feeding stop, 237 pixels, then 123 of the next 157.
    day->UpdateParts(10.0f);
    const CHeartPart& part = day->Parts().front();
    EXPECT_EQ(part.segmentIndex, 2);
    EXPECT_NEAR(part.progress, 123.0f, 0.01f);
    EXPECT_EQ(part.x, 341);
    EXPECT_NEAR(part.y, 112 + 123, 1);

    // Past the sprayer, which colours it on the way, into the last run.
    day->UpdateParts(20.0f);
    EXPECT_EQ(day->Parts().front().topColour, ColourRed);
    EXPECT_EQ(day->Parts().front().segmentIndex, 7);
}

TEST(PartFlow, TheCombinerJoinsAPairAndBreaksOnASecondTopHalf)
{
    GameHarness game;
    GSGame* day = StartDay(game);
    CGameObject& combiner = day->Machine(CombinerIndex);
    const float joinTime = 0.2f;

    day->Parts().assign(1, PartAt(0, JoinStop, 0.0f, RedTop));
    day->UpdateParts(joinTime);
    EXPECT_TRUE(day->Parts().empty());
    EXPECT_EQ(combiner.held, (HeartRecipe{ColourRed, ColourNone, ShapeTop, ShapeNone}));

    // A second top half while one is held: the combiner breaks and holds the new one.
    day->Parts().assign(1, PartAt(0, JoinStop, 0.0f, GreyTop));
    day->UpdateParts(joinTime);
    EXPECT_TRUE(combiner.broken);
    EXPECT_EQ(combiner.held.topColour, ColourGrey);

    // Broken, it takes the bottom half but joins nothing.
    day->Parts().assign(1, PartAt(1, JoinStop, 0.0f, RedBottom));
    day->UpdateParts(joinTime);
    EXPECT_TRUE(day->Parts().empty());
    EXPECT_EQ(combiner.held, (HeartRecipe{ColourGrey, ColourRed, ShapeTop, ShapeBottom}));
    EXPECT_EQ(game.sound.Count("play Combine"), 0);
}

TEST(PartFlow, ThePackerPacksOnlyGoodHeartsAndOnlyThoseCount)
{
    const struct
    {
        const char* what;
        HeartRecipe heart;
        bool packerBroken;
        bool counts;
    } cases[] = {
        // clang-format off
        {"good heart",    GoodHeart,                                        false, true},
        {"packer broken", GoodHeart,                                        true,  false},
        {"grey top",      {ColourGrey, ColourRed,  ShapeTop,  ShapeBottom}, false, false},
        {"blue bottom",   {ColourRed,  ColourBlue, ShapeTop,  ShapeBottom}, false, false},
        {"two tops",      {ColourRed,  ColourRed,  ShapeTop,  ShapeTop},    false, false},
        {"v shape",       {ColourRed,  ColourRed,  ShapeTopV, ShapeBottom}, false, false},
        // clang-format on
    };
    for (const auto& test : cases)
    {
        GameHarness game;
        GSGame* day = StartDay(game);
        day->Machine(PackerIndex).broken = test.packerBroken;
        day->Parts().assign(1, PartAt(2, PackStop, 0.0f, test.heart));
        day->UpdateParts(1.0f);
        const CHeartPart& part = day->Parts().front();
        EXPECT_EQ(part.topShape == ShapePackedTop, test.counts) << test.what;
        day->UpdateParts(20.0f);
        EXPECT_TRUE(day->Parts().empty()) << test.what;
        EXPECT_EQ(day->Achieved(), test.counts ? 1 : 0) << test.what;
    }
}

TEST(PartFlow, BeltsAreDrawnInEightPiecesOfAnimatedEndsAndMiddles)
{
    GameHarness game;
    GSGame* day = StartDay(game);
    game.renderer.BeginFrame();
    day->DrawConveyor(game.renderer, 86, 144, 256, true, 0, 0);
    std::vector<std::string> expected = {"section Conveyor.Left.1 86,144"};
    for (int i = 1; i <= 6; ++i)
        expected.push_back("section Conveyor.Middle.1 " + std::to_string(86 + 32 * i) + ",144");
    expected.push_back("section Conveyor.Right.4 310,144");
    EXPECT_EQ(game.renderer.Calls(), expected);

    // The ends turn every 0.125 s, the other way round on a leftward belt.
    const struct
    {
        float elapsed;
        const char* left;
        const char* right;
    } frames[] = {
        // clang-format off
        {0.0f,   "Conveyor.Left.4", "Conveyor.Right.1"},
        {0.125f, "Conveyor.Left.3", "Conveyor.Right.2"},
        {0.3f,   "Conveyor.Left.2", "Conveyor.Right.3"},
        {0.45f,  "Conveyor.Left.1", "Conveyor.Right.4"},
        {0.5f,   "Conveyor.Left.4", "Conveyor.Right.1"},
        // clang-format on
    };
    float elapsed = 0.0f;
    for (const auto& frame : frames)
    {
        day->UpdateFrame(frame.elapsed - elapsed);
        elapsed = frame.elapsed;
        game.renderer.BeginFrame();
        day->DrawConveyor(game.renderer, 0, 0, 64, false, 0, 0);
        ASSERT_EQ(game.renderer.Sections().size(), 2u);
        EXPECT_EQ(game.renderer.Sections()[0].name, frame.left) << frame.elapsed;
        EXPECT_EQ(game.renderer.Sections()[1].name, frame.right) << frame.elapsed;
    }

    // The whole floor: the eight belts come first after the backdrop.
    game.Frame();
    int belts = 0;
    for (const DrawnSection& section : game.renderer.Sections())
        belts += section.name.rfind("Conveyor.", 0) == 0;
    int expectedPieces = 0;
    for (const BeltLayout& belt : Belts)
        expectedPieces += 2 + std::max(0, (belt.length - 64) / 32);
    EXPECT_EQ(belts, expectedPieces);
    EXPECT_EQ(game.renderer.Calls()[1],
              "section Back 319,239 scaled 2.507812 x 1.882812 tint FF404080");
}
