/*
 * Checks how a spline adjusts a point's second control point and where it puts the point in its
 * list. Both tests go through AddPoint and read m_points back. The smoothing test starts a new
 * spline for each case, while the insertion test grows a single spline, so each index it expects
 * depends on the calls before it.
 */
#include "assets/Spline.h"

#include <gtest/gtest.h>

namespace
{
SplinePoint Point(SplineVector position, SplineVector control1, SplineVector control2, bool align,
                  bool equalLength)
{
    SplinePoint point;
    point.position = position;
    point.control1 = control1;
    point.control2 = control2;
    point.align = align;
    point.equalLength = equalLength;
    return point;
}

void ExpectNear(const SplineVector& actual, const SplineVector& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// Control 1 leads and control 2 gives way: align turns control 2 to the side opposite control 1,
// and equalLength gives it control 1's distance. With the position at the origin, control 1 at (0,
// 3, 0) and control 2 at (5, 0, 0), align alone gives (0, -5, 0) and equalLength alone gives (3,
// 0, 0).
TEST(SplineAsset, SmoothingTurnsAndStretchesControlTwo)
{
    struct Case
    {
        const char* name;
        SplinePoint point;
        SplineVector control2;
    };
    const Case cases[] = {
        {"both flags mirror control 1",
         Point({10, 10, 0}, {0, 10, 0}, {3, -40, 0}, true, true),
         {20, 10, 0}},
        {"mirror off the axes", Point({1, 2, 0}, {4, 6, 0}, {0, 0, 0}, true, true), {-2, -2, 0}},
        {"control 1 on the position pins control 2 there",
         Point({10, 10, 0}, {10, 10, 0}, {25, 0, 0}, true, true),
         {10, 10, 0}},
        {"control 2 on the position stays there",
         Point({10, 10, 0}, {0, 10, 0}, {10, 10, 0}, true, true),
         {10, 10, 0}},
        {"align keeps control 2's distance",
         Point({0, 0, 0}, {0, 3, 0}, {5, 0, 0}, true, false),
         {0, -5, 0}},
        {"equal length keeps control 2's direction",
         Point({0, 0, 0}, {0, 3, 0}, {5, 0, 0}, false, true),
         {3, 0, 0}},
        {"no flags change nothing",
         Point({0, 0, 0}, {0, 3, 0}, {5, 7, 1}, false, false),
         {5, 7, 1}},
        {"in three dimensions", Point({1, 1, 1}, {1, 1, 3}, {9, 9, 9}, true, true), {1, 1, -1}},
    };
    for (const Case& c : cases)
    {
        // A failure in ExpectNear is reported at the helper's own lines, so the trace is what
        // names the case.
        SCOPED_TRACE(c.name);
        CSplineAsset spline;
        spline.AddPoint(c.point, -1);
        ASSERT_EQ(spline.m_points.size(), 1u);
        ExpectNear(spline.m_points[0].control2, c.control2);
        ExpectNear(spline.m_points[0].position, c.point.position);
        ExpectNear(spline.m_points[0].control1, c.point.control1);
    }
}

TEST(SplineAsset, AddPointInsertsBeforeAValidIndexElseAppends)
{
    // Both flags are off, so smoothing plays no part and x alone identifies a point.
    auto at = [](float x) { return Point({x, 0, 0}, {}, {}, false, false); };
    CSplineAsset spline;
    EXPECT_EQ(spline.AddPoint(at(1), -1), 0);
    EXPECT_EQ(spline.AddPoint(at(2), 5), 1);  // past the end appends
    EXPECT_EQ(spline.AddPoint(at(0), 0), 0);  // before the first
    EXPECT_EQ(spline.AddPoint(at(9), 2), 2);  // before the last
    EXPECT_EQ(spline.AddPoint(at(3), 4), 4);  // index == count appends
    EXPECT_EQ(spline.AddPoint(at(4), -7), 5); // any negative index appends

    std::vector<float> xs;
    for (const SplinePoint& point : spline.m_points)
        xs.push_back(point.position.x);
    // The list grows as 1, then 1 2, then 0 1 2, then 0 1 9 2, and the last two calls append 3 and
    // 4.
    EXPECT_EQ(xs, (std::vector<float>{0, 1, 9, 2, 3, 4}));
}
} // namespace
