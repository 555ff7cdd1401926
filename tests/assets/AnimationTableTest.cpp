/*
 * Checks how a table of frame lists turns elapsed milliseconds into a frame and a time within it.
 * The tests fill fresh tables through AppendFrames, whose result is the list's index, then hand a
 * position with that index to Advance, which moves it in place and gives the section to show. The
 * cases cover the borders: frame ends, frames without a positive length, extreme steps and indexes
 * that point nowhere.
 */
#include "assets/Animation.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace
{
// The list lands at index 0 of a fresh table, so positions can name it with animation 0.
AnimationTable TableWith(const AnimationFrames& frames)
{
    AnimationTable table;
    table.AppendFrames(frames);
    return table;
}

// One pass takes 150 ms, and the expected values rest on that: a phase of 120 ms lies 20 ms into
// B.
const AnimationFrames TwoFrames = {{"A", 100.0f}, {"B", 50.0f}};

TEST(AnimationTable, AppendFramesCountsFromZero)
{
    AnimationTable table;
    EXPECT_EQ(table.AppendFrames({{"A", 1.0f}}), 0);
    // An empty list takes an index too, so the next one gets 2.
    EXPECT_EQ(table.AppendFrames({}), 1);
    EXPECT_EQ(table.AppendFrames({{"B", 1.0f}}), 2);
    ASSERT_NE(table.Frames(2), nullptr);
    EXPECT_EQ(table.Frames(2)->front().section, "B");
    EXPECT_EQ(table.Frames(3), nullptr);
    EXPECT_EQ(table.Frames(-1), nullptr);
}

TEST(AnimationTable, AdvanceStepsThroughFramesAndWraps)
{
    struct Step
    {
        AnimationPosition start;
        float ms;
        int frame;
        float time;
        const char* section;
    };
    // A frame is left only when its length is exceeded. 30 ms into B plus 25 makes 55, which is 5
    // ms into A. From 5 ms in A, 445 more make 450, three passes of 150, and that ends on B at 50,
    // not on A at 0.
    const Step steps[] = {
        {{0, 0, 0.0f}, 30.0f, 0, 30.0f, "A"},
        {{0, 0, 30.0f}, 100.0f, 1, 30.0f, "B"},
        {{0, 1, 30.0f}, 20.0f, 1, 50.0f, "B"}, // reaching the length exactly stays
        {{0, 1, 30.0f}, 25.0f, 0, 5.0f, "A"},
        {{0, 1, 50.0f}, 25.0f, 0, 25.0f, "A"},
        {{0, 0, 5.0f}, 0.0f, 0, 5.0f, "A"},
        {{0, 0, 5.0f}, 445.0f, 1, 50.0f, "B"}, // three whole passes end on a frame's end
        {{0, 0, 99.0f}, 52.0f, 0, 1.0f, "A"},  // through a whole frame in one step
    };
    AnimationTable table = TableWith(TwoFrames);
    for (const Step& step : steps)
    {
        SCOPED_TRACE(testing::Message()
                     << step.start.frame << "/" << step.start.time << " + " << step.ms);
        AnimationPosition position = step.start;
        EXPECT_EQ(table.Advance(position, step.ms), step.section);
        EXPECT_EQ(position.frame, step.frame);
        EXPECT_FLOAT_EQ(position.time, step.time);
        EXPECT_EQ(table.SectionNameAt(position), step.section);
    }
}

TEST(AnimationTable, FramesWithoutPositiveLengthHoldTheAnimation)
{
    struct Case
    {
        const char* name;
        AnimationFrames frames;
        AnimationPosition start;
        float ms;
        int frame;
        float time;
    };
    // In the first row 100 of the 250 ms are spent on A and the other 150 are dropped at B. The
    // row that starts 3 ms into a frame of -1 keeps its 3 ms. In the last row, taking 10 from
    // FLT_MAX changes nothing in float arithmetic, so the time comes out as FLT_MAX.
    const Case cases[] = {
        {"zero after a positive frame",
         {{"A", 100.0f}, {"B", 0.0f}, {"C", 10.0f}},
         {0, 0, 0.0f},
         250.0f,
         1,
         0.0f},
        {"sitting on a zero frame", {{"A", 100.0f}, {"B", 0.0f}}, {0, 1, 0.0f}, 1e6f, 1, 0.0f},
        {"minus one", {{"A", -1.0f}, {"B", 10.0f}}, {0, 0, 3.0f}, 500.0f, 0, 3.0f},
        {"all zero", {{"A", 0.0f}, {"B", 0.0f}}, {0, 0, 0.0f}, 1e9f, 0, 0.0f},
        {"all negative", {{"A", -5.0f}, {"B", -7.0f}}, {0, 1, 0.0f}, 10.0f, 1, 0.0f},
        {"negative after positive", {{"A", 10.0f}, {"B", -3.0f}}, {0, 0, 0.0f}, FLT_MAX, 1, 0.0f},
        {"not a number", {{"A", 10.0f}, {"B", std::nanf("")}}, {0, 0, 0.0f}, 50.0f, 1, 0.0f},
        {"infinitely long", {{"A", 10.0f}, {"B", INFINITY}}, {0, 0, 0.0f}, FLT_MAX, 1, FLT_MAX},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimationTable table = TableWith(c.frames);
        AnimationPosition position = c.start;
        const std::string section = table.Advance(position, c.ms);
        EXPECT_EQ(position.frame, c.frame);
        EXPECT_FLOAT_EQ(position.time, c.time);
        EXPECT_EQ(section, c.frames[static_cast<std::size_t>(c.frame)].section);
        // Staying put, however often it is stepped.
        EXPECT_EQ(table.Advance(position, c.ms), section);
        EXPECT_EQ(position.frame, c.frame);
    }
}

// Steps far longer than the animation come back at once and land where the
// remainder of whole passes puts them.
TEST(AnimationTable, HugeStepsFinishAndKeepThePhase)
{
    // 150 needs only 8 significant bits, so scaling it by 2 to the 100th is exact and stays below
    // FLT_MAX.
    const float manyPasses = std::ldexp(150.0f, 100); // an exact multiple of the pass
    struct Case
    {
        AnimationPosition start;
        float ms;
        int frame;
        float time;
    };
    // Whole passes keep the phase, but from the very start they end on B at 50. The last step,
    // 1500120 ms, is 10000 passes and 120 ms: 100 for A and 20 into B.
    const Case cases[] = {
        {{0, 0, 30.0f}, manyPasses, 0, 30.0f},
        {{0, 1, 20.0f}, manyPasses, 1, 20.0f},
        {{0, 0, 0.0f}, manyPasses, 1, 50.0f},
        {{0, 0, 0.0f}, 1.5e6f + 120.0f, 1, 20.0f},
    };
    AnimationTable table = TableWith(TwoFrames);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ms);
        AnimationPosition position = c.start;
        table.Advance(position, c.ms);
        EXPECT_EQ(position.frame, c.frame);
        EXPECT_FLOAT_EQ(position.time, c.time);
    }

    // Many tiny frames and the largest float step.
    AnimationFrames tiny(1000, AnimationFrame{"T", 1e-3f});
    tiny.back().section = "Last";
    AnimationTable many = TableWith(tiny);
    AnimationPosition position{0, 0, 0.0f};
    many.Advance(position, FLT_MAX);
    // A thousandth has no exact float, so the landing frame depends on rounding; only the valid
    // range is checked.
    EXPECT_GE(position.frame, 0);
    EXPECT_LT(position.frame, 1000);
    EXPECT_GE(position.time, 0.0f);
    EXPECT_LE(position.time, 1e-3f);
}

TEST(AnimationTable, StepsThatAreNotNumbersLeaveThePosition)
{
    AnimationTable table = TableWith(TwoFrames);
    for (float ms : {std::nanf(""), INFINITY, -INFINITY})
    {
        AnimationPosition position{0, 1, 20.0f};
        EXPECT_EQ(table.Advance(position, ms), "B");
        EXPECT_EQ(position.frame, 1);
        EXPECT_FLOAT_EQ(position.time, 20.0f);
    }
}

TEST(AnimationTable, OutOfRangeIndexes)
{
    AnimationTable table;
    table.AppendFrames({{"First", 10.0f}, {"Second", 10.0f}, {"Third", 10.0f}});
    table.AppendFrames({});

    struct Case
    {
        AnimationPosition position;
        const char* section;
    };
    // A bad frame index falls back to the first frame, while an unknown or empty animation gives
    // an empty name.
    const Case cases[] = {
        {{0, 7, 0.0f}, "First"}, {{0, -1, 0.0f}, "First"}, {{0, 2, 0.0f}, "Third"},
        {{1, 0, 0.0f}, ""},      {{2, 0, 0.0f}, ""},       {{-1, 0, 0.0f}, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.position.animation << "/" << c.position.frame);
        EXPECT_EQ(table.SectionNameAt(c.position), c.section);
    }

    // Advance restarts a frame index past the end at the first frame.
    AnimationPosition position{0, 7, 0.0f};
    EXPECT_EQ(table.Advance(position, 4.0f), "First");
    EXPECT_EQ(position.frame, 0);
    EXPECT_FLOAT_EQ(position.time, 4.0f);

    // Unknown and empty animations give nothing and stay untouched.
    for (AnimationPosition unknown : {AnimationPosition{1, 3, 2.0f}, AnimationPosition{5, 3, 2.0f}})
    {
        EXPECT_EQ(table.Advance(unknown, 100.0f), "");
        EXPECT_EQ(unknown.frame, 3);
        EXPECT_FLOAT_EQ(unknown.time, 2.0f);
    }
}
} // namespace
