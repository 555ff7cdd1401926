/*
 * Names the image section for a half from its colour and shape, and draws a part as one or two
 * such sections.
 */
#include "game/HeartPart.h"

#include "foundation/Log.h"
#include "framework/devices/RenderDevice.h"
#include "game/Drawing.h"

// Only the looks change; path, progress and position stay as they are.
void CHeartPart::SetRecipe(const HeartRecipe& recipe)
{
    topColour = recipe.topColour;
    bottomColour = recipe.bottomColour;
    topShape = recipe.topShape;
    bottomShape = recipe.bottomShape;
}

std::string PartSectionName(int colour, int shape)
{
    // Both tables are indexed by the enum values, so their order must follow HeartColour and
    // HeartShape.
    static const char* const colourWords[] = {"", "Grey.", "Red.", "Green.", "Yellow.", "Blue."};
    static const char* const shapeWords[] = {
        "", "Top", "Bottom", "BrokenTop", "BrokenBottom", "Top.V", "Bottom.V"};

    std::string name = "Heart.";
    if (colour >= ColourGrey && colour <= ColourBlue)
        name += colourWords[colour];
    // Packed shapes have no word in the table, so they must return before the range test, which
    // would log them as wrong.
    if (shape == ShapePackedTop)
        return "Heart.Packed.Top";
    if (shape == ShapePackedBottom)
        return "Heart.Packed.Bottom";
    if (shape >= ShapeTop && shape <= ShapeBottomV)
        name += shapeWords[shape];
    else
        LogMessage("Wrong Shape %d", shape);
    return name;
}

void DrawPart(const CHeartPart& part, IRenderDevice& renderer, int sx, int sy)
{
    int y = part.y + sy;
    if (part.topShape != ShapeNone)
    {
        DrawNamedSection(renderer, part.x + sx, y, PartSectionName(part.topColour, part.topShape));
        y += 32;
    }
    if (part.bottomShape != ShapeNone)
        DrawNamedSection(renderer, part.x + sx, y,
                         PartSectionName(part.bottomColour, part.bottomShape));
}
