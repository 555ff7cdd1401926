#pragma once
// Heart halves and the parts that carry them along the belts. A part has a
// top and a bottom half, each with a colour and a shape; a half with
// ShapeNone is absent, so a fresh half from a spawner is a part with one
// half only, and a joined heart has both.

#include <string>

class IRenderDevice;

enum HeartColour
{
    ColourNone = 0,
    ColourGrey = 1,
    ColourRed = 2,
    ColourGreen = 3,
    ColourYellow = 4,
    ColourBlue = 5,
};

enum HeartShape
{
    ShapeNone = 0,
    ShapeTop = 1,
    ShapeBottom = 2,
    ShapeBrokenTop = 3,
    ShapeBrokenBottom = 4,
    ShapeTopV = 5,
    ShapeBottomV = 6,
    ShapePackedTop = 7,
    ShapePackedBottom = 8,
};

// Colours and shapes of both halves: what a spawner forms, what the
// combiner holds, what a good heart looks like.
struct HeartRecipe
{
    int topColour = ColourNone;
    int bottomColour = ColourNone;
    int topShape = ShapeNone;
    int bottomShape = ShapeNone;

    bool operator==(const HeartRecipe& other) const
    {
        return topColour == other.topColour && bottomColour == other.bottomColour &&
               topShape == other.topShape && bottomShape == other.bottomShape;
    }
    bool operator!=(const HeartRecipe& other) const { return !(*this == other); }
};

// A part on the belts; the play state's parts list holds them by value.
struct CHeartPart
{
    int topColour = ColourNone;
    int bottomColour = ColourNone;
    int topShape = ShapeNone;
    int bottomShape = ShapeNone;
    int pathIndex = 0;
    int segmentIndex = 0;
    // Pixels run along the current run, or seconds spent at the current stop.
    float progress = 0.0f;
    // Left its path; removed at the end of the frame's update.
    bool done = false;
    // Where it is drawn, in world pixels.
    int x = 0;
    int y = 0;

    HeartRecipe Recipe() const { return {topColour, bottomColour, topShape, bottomShape}; }
    void SetRecipe(const HeartRecipe& recipe);
};

// The image section that shows one half: "Heart.Red.Top", "Heart.Grey.Bottom.V",
// "Heart.Packed.Top" whatever the colour. An unknown shape is logged and the
// name stays as far as it got.
std::string PartSectionName(int colour, int shape);

// The part's halves at its position plus the view offset: the top half, and
// the bottom half 32 pixels lower when there is a top half above it.
void DrawPart(const CHeartPart& part, IRenderDevice& renderer, int sx, int sy);
