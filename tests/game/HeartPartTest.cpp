// Heart halves: the section that shows each colour and shape, and how a
// part's halves are stacked when drawn.

#include "game/HeartPart.h"
#include "tests/game/GameHarness.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

TEST(HeartPart, SectionNameJoinsColourAndShape)
{
    // A colour without a word of its own leaves that piece out instead of leaving a gap:
    // ColourNone and the unknown 9 both go straight from "Heart." to the shape, so {9,
    // ShapeBottom} gives "Heart.Bottom".
    const struct
    {
        int colour;
        int shape;
        const char* name;
    } cases[] = {
        {ColourRed, ShapeTop, "Heart.Red.Top"},
        {ColourGrey, ShapeBottomV, "Heart.Grey.Bottom.V"},
        {ColourBlue, ShapeTopV, "Heart.Blue.Top.V"},
        {ColourGreen, ShapeBrokenTop, "Heart.Green.BrokenTop"},
        {ColourYellow, ShapeBrokenBottom, "Heart.Yellow.BrokenBottom"},
        {ColourNone, ShapeTop, "Heart.Top"},
        {9, ShapeBottom, "Heart.Bottom"},
        // Packed halves look alike whatever their colour.
        {ColourRed, ShapePackedTop, "Heart.Packed.Top"},
        {ColourGrey, ShapePackedBottom, "Heart.Packed.Bottom"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(PartSectionName(test.colour, test.shape), test.name)
            << test.colour << "/" << test.shape;
}

TEST(HeartPart, UnknownShapeIsLoggedAndTheNameStaysAsFarAsItGot)
{
    // The capture has to exist before the first call, since the last check expects one line for
    // each of the two calls, in call order.
    LogCapture log;
    EXPECT_EQ(PartSectionName(ColourRed, 9), "Heart.Red.");
    EXPECT_EQ(PartSectionName(ColourRed, ShapeNone), "Heart.Red.");
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Wrong Shape 9", "Wrong Shape 0"}));
}

TEST(HeartPart, HalvesAreDrawnTopAboveBottomAndALoneHalfAtItsOwnPlace)
{
    GameHarness game;
    const struct
    {
        const char* what;
        HeartRecipe recipe;
        // The offset is added to the part's place: 100 - 10 = 90 and 200 - 20 = 180. In a joined
        // heart the bottom half goes 32 lower, at 212, but alone it takes 180 like a lone top.
        std::vector<std::string> drawn; // name x,y with the view offset (-10, -20)
    } cases[] = {
        {"joined heart",
         {ColourRed, ColourGreen, ShapeTop, ShapeBottom},
         {"section Heart.Red.Top 90,180", "section Heart.Green.Bottom 90,212"}},
        {"lone top",
         {ColourGrey, ColourNone, ShapeTop, ShapeNone},
         {"section Heart.Grey.Top 90,180"}},
        {"lone bottom",
         {ColourNone, ColourGrey, ShapeNone, ShapeBottom},
         {"section Heart.Grey.Bottom 90,180"}},
        {"nothing", {}, {}},
    };
    for (const auto& test : cases)
    {
        CHeartPart part;
        part.SetRecipe(test.recipe);
        part.x = 100;
        part.y = 200;
        // One renderer serves all four cases, so each begins a new frame; the exact comparison
        // below would otherwise also see the halves of the case before.
        game.renderer.BeginFrame();
        DrawPart(part, game.renderer, -10, -20);
        EXPECT_EQ(game.renderer.Calls(), test.drawn) << test.what;
    }
}
