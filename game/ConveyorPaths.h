#pragma once
// The three paths of the production line, in world pixels of the factory
// floor. Path 0 carries top halves from spawner 1 past sprayer 1 to the
// combiner, path 1 bottom halves from spawner 2 past sprayer 2 to the
// combiner, path 2 joined hearts from the combiner past the packer and off
// the floor. Both feeding paths take the same time, so halves spawned
// together reach the combiner together. Every path ends at a timed stop
// (the combiner, the exit), where its parts are handed on.

#include <array>
#include <vector>

struct CHeartPart;

enum SegmentType
{
    SEG_FEED = 0,          // timed stop at the start of a feeding path
    SEG_MOVE = 1,          // straight run
    SEG_MOVE_VERTICAL = 2, // straight run where the path drops or rises; same as SEG_MOVE
    SEG_SPRAY = 3,         // timed stop at a sprayer
    SEG_JOIN = 4,          // timed stop at the combiner
    SEG_PACK = 5,          // timed stop at the packer
    SEG_EXIT = 6,          // end of the output path
};

struct PathSegment
{
    int x0 = 0; // start of a run, or the place of a stop
    int y0 = 0;
    int x1 = 0; // end of a run; 0 for stops
    int y1 = 0;
    int type = SEG_MOVE;
    float duration = 0.0f; // seconds, for stops

    bool IsRun() const { return type == SEG_MOVE || type == SEG_MOVE_VERTICAL; }
    // The run's length in pixels (the squared length summed in integers).
    float Length() const;
};

constexpr int PathCount = 3;
using ConveyorPath = std::vector<PathSegment>;
using ConveyorPaths = std::array<ConveyorPath, PathCount>;

// The fixed paths, in path order.
ConveyorPaths BuildPaths();

// The path and step the part is on; null when either index is out of range.
const PathSegment* FindSegment(const ConveyorPaths& paths, const CHeartPart& part);

struct PathPoint
{
    int x = 0;
    int y = 0;
};

// Where the part is drawn: along its run by its progress, at its stop, or
// (0, 0) for a part whose path or step does not exist.
PathPoint PathPosition(const ConveyorPaths& paths, const CHeartPart& part);

// One drawn conveyor belt, in world pixels.
struct BeltLayout
{
    int x;
    int y;
    int length;
    bool rightward;
};

// The eight belts under the paths, in drawing order.
constexpr std::array<BeltLayout, 8> Belts = {{
    {86, 144, 256, true},
    {114, 301, 352, false},
    {18, 619, 512, true},
    {529, 619, 512, false},
    {403, 826, 256, true},
    {-124, 993, 928, false},
    {684, 144, 256, false},
    {484, 417, 448, true},
}};
