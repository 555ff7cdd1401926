/*
 * Draws named sections and animation frames, looking each one up in the running application at the
 * call, and builds arrowheads from rectangles one pixel high. An arrowhead passes through three
 * functions: DrawArrowhead brings the direction to length 1, FillArrowhead places the corners, and
 * FillTriangle fills the rows. Nothing is kept between calls.
 */
#include "game/Drawing.h"

#include "framework/devices/RenderDevice.h"
#include "game/GameApp.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
struct Corner
{
    float x;
    float y;
};

// The rows of pixels whose centres lie inside the triangle, one FillRect each.
void FillTriangle(IRenderDevice& renderer, const Corner (&corners)[3], std::uint32_t argb)
{
    float top = std::min({corners[0].y, corners[1].y, corners[2].y});
    float bottom = std::max({corners[0].y, corners[1].y, corners[2].y});
    // A row counts when its centre, row + 0.5, lies between top and bottom: a top of 10.2 starts
    // at row 10, a top of 10.6 at row 11.
    for (int row = static_cast<int>(std::ceil(top - 0.5f)); row + 0.5f <= bottom; ++row)
    {
        float centre = static_cast<float>(row) + 0.5f;
        float left = std::numeric_limits<float>::infinity();
        float right = -std::numeric_limits<float>::infinity();
        for (int edge = 0; edge < 3; ++edge)
        {
            const Corner& a = corners[edge];
            const Corner& b = corners[(edge + 1) % 3];
            // A level edge would divide by zero below; the other two edges already supply its end
            // points.
            if (a.y == b.y || centre < std::min(a.y, b.y) || centre > std::max(a.y, b.y))
                continue;
            float x = a.x + (centre - a.y) * (b.x - a.x) / (b.y - a.y);
            left = std::min(left, x);
            right = std::max(right, x);
        }
        // The same centre rule across the row: a span from 3.2 to 6.9 fills pixels 3 to 6, while
        // one from 3.6 to 4.3 gives first 4 and last 3 and draws nothing.
        int first = static_cast<int>(std::ceil(left - 0.5f));
        int last = static_cast<int>(std::floor(right - 0.5f));
        if (left <= right && first <= last)
            renderer.FillRect(first, row, last - first + 1, 1, argb);
    }
}

// The arrowhead's corners around its centroid (x, y): the tip two thirds
// of the length ahead, the base a third behind.
void FillArrowhead(IRenderDevice& renderer, float x, float y, float dx, float dy, float length,
                   float halfWidth, std::uint32_t argb)
{
    float ahead = length * 2.0f / 3.0f;
    float behind = length / 3.0f;
    // (-dy, dx) is the direction turned a quarter, so the base lies square to it. The sizes hold
    // only if (dx, dy) has length 1.
    Corner corners[3] = {
        {x + dx * ahead, y + dy * ahead},
        {x - dx * behind - dy * halfWidth, y - dy * behind + dx * halfWidth},
        {x - dx * behind + dy * halfWidth, y - dy * behind - dx * halfWidth},
    };
    FillTriangle(renderer, corners, argb);
}
} // namespace

void DrawNamedSection(IRenderDevice& renderer, int x, int y, const std::string& name)
{
    renderer.DrawSection(x, y, GameApp().Section(name), KeyColour, 1);
}

void DrawAnimationFrame(IRenderDevice& renderer, int x, int y, const AnimationPosition& position)
{
    renderer.DrawSection(x, y, GameApp().AnimationSection(position), KeyColour, 1);
}

int GameFont()
{
    return GameApp().Font("TIG");
}

void DrawArrowhead(IRenderDevice& renderer, float x, float y, float dirX, float dirY,
                   std::uint32_t argb)
{
    float norm = std::hypot(dirX, dirY);
    if (norm == 0.0f)
        return;
    float dx = dirX / norm;
    float dy = dirY / norm;
    // The larger dark arrowhead must come first, as the second covers its middle. Both share a
    // centroid and proportions, which leaves a rim of about 4.7 pixels at the tip and 2.3 at the
    // base.
    FillArrowhead(renderer, x, y, dx, dy, 22.0f, 11.0f, OutlineDark);
    FillArrowhead(renderer, x, y, dx, dy, 15.0f, 7.5f, argb);
}
