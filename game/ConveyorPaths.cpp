/*
 * Lays out the routes as runs and timed stops, and turns a part's path, step and progress into a
 * pixel position. PathPosition relies on FindSegment to reject bad indices before it touches a
 * step. Neither changes the part or the table.
 */
#include "game/ConveyorPaths.h"

#include "game/HeartPart.h"

#include <cmath>

namespace
{
PathSegment Stop(int type, int x, int y, float duration)
{
    return {x, y, 0, 0, type, duration};
}

PathSegment Run(int type, int x0, int y0, int x1, int y1)
{
    return {x0, y0, x1, y1, type, 0.0f};
}
} // namespace

float PathSegment::Length() const
{
    int dx = x0 - x1;
    int dy = y0 - y1;
    return std::sqrt(static_cast<float>(dx * dx + dy * dy));
}

ConveyorPaths BuildPaths()
{
    ConveyorPaths paths;
    // Each step starts where the one before it ended, or parts would jump. Paths 0 and 1 both add
    // up to 1445 pixels of runs and 2.2 seconds of stops; a change to one needs a matching change
    // to the other.
    paths[0] = {
        Stop(SEG_FEED, 104, 112, 1.0f),
        Run(SEG_MOVE, 104, 112, 341, 112),
        Run(SEG_MOVE_VERTICAL, 341, 112, 341, 269),
        Run(SEG_MOVE, 341, 269, 200, 269),
        Stop(SEG_SPRAY, 200, 269, 1.0f),
        Run(SEG_MOVE, 200, 269, 49, 269),
        Run(SEG_MOVE_VERTICAL, 49, 269, 49, 587),
        Run(SEG_MOVE, 49, 587, 490, 587),
        Stop(SEG_JOIN, 490, 587, 0.2f),
    };
    paths[1] = {
        Stop(SEG_FEED, 836, 112, 1.0f),
        Run(SEG_MOVE, 836, 112, 620, 112),
        Run(SEG_MOVE_VERTICAL, 620, 112, 620, 385),
        Run(SEG_MOVE, 620, 385, 780, 385),
        Stop(SEG_SPRAY, 780, 385, 1.0f),
        Run(SEG_MOVE, 780, 385, 932, 385),
        Run(SEG_MOVE_VERTICAL, 932, 385, 932, 587),
        Run(SEG_MOVE, 932, 587, 490, 587),
        Stop(SEG_JOIN, 490, 587, 0.2f),
    };
    paths[2] = {
        Run(SEG_MOVE_VERTICAL, 490, 555, 490, 762),
        Run(SEG_MOVE, 490, 762, 659, 762),
        Run(SEG_MOVE_VERTICAL, 659, 762, 659, 929),
        Run(SEG_MOVE, 659, 929, 240, 929),
        Stop(SEG_PACK, 240, 929, 1.0f),
        Run(SEG_MOVE, 240, 929, -100, 929),
        Stop(SEG_EXIT, -100, 929, 0.0f),
    };
    return paths;
}

const PathSegment* FindSegment(const ConveyorPaths& paths, const CHeartPart& part)
{
    // Negative indices are refused before the cast, which would make them huge. The result points
    // into the caller's table and is valid only while that stays unchanged.
    if (part.pathIndex < 0 || part.pathIndex >= PathCount)
        return nullptr;
    const ConveyorPath& path = paths[static_cast<std::size_t>(part.pathIndex)];
    if (part.segmentIndex < 0 || static_cast<std::size_t>(part.segmentIndex) >= path.size())
        return nullptr;
    return &path[static_cast<std::size_t>(part.segmentIndex)];
}

PathPoint PathPosition(const ConveyorPaths& paths, const CHeartPart& part)
{
    const PathSegment* segment = FindSegment(paths, part);
    if (segment == nullptr)
        return {};
    if (!segment->IsRun())
        return {segment->x0, segment->y0};
    float length = segment->Length();
    // Progress beyond the run stays at its end, and a run of length 0 at progress 0 leaves here
    // before the division.
    if (length <= part.progress)
        return {segment->x1, segment->y1};
    float perPixel = 1.0f / length;
    // The cast drops the fraction towards the start: 50.5 pixels along the run from x 341 to 200
    // gives 341 - 50 = 291.
    return {
        segment->x0 + static_cast<int>(part.progress * (perPixel * (segment->x1 - segment->x0))),
        segment->y0 + static_cast<int>(part.progress * (perPixel * (segment->y1 - segment->y0)))};
}
