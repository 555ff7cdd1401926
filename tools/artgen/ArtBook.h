#pragma once
// Everything the art sources (*.art) declare: the palette, pixel grids and the
// sheets and icons made from them. The grammar, line by line:
//
//   palette                        then lines "CHAR RRGGBB" or "CHAR transparent", `end`
//   grid NAME W H                  then H rows of W palette characters
//   grid NAME W H compose          then drawing commands until `end`:
//       fill X Y W H CHAR
//       place GRID X Y
//       tile GRID X Y W H          the grid repeated over the rectangle
//       stamp GRID X Y DX DY       then map rows until `end`: every character
//                                  other than '.' places GRID, DX and DY apart
//   grid NAME = SOURCE OP ...      a copy of another grid changed by the ops in
//                                  turn: mirror, flip, crop X Y W H,
//                                  recolour FROM TO (characters, position by position)
//   sheet NAME FORMAT [width W]    images/NAME.FORMAT (bmp, tga or igf); the
//                                  sprites below it are packed onto it
//   sprite NAME ...                as grid, and also an image section of the sheet;
//                                  may end in "anchor X Y" (the drawing anchor)
//   icon window GRID               the window icon, resources/icon-106.bmp
//   icon png GRID [scale N]        a desktop icon, hicolor/SxS/apps/NAME.png (the
//                                  project's name in lower case: ambrel.png)
//
// Grids are made when something needs them, so a grid may use grids that
// other files or later lines define.

#include "tools/contentlib/SourceText.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct Rgba
{
    unsigned char r = 0, g = 0, b = 0, a = 255;
};

// Pixels as palette characters, row by row.
struct Grid
{
    int width = 0;
    int height = 0;
    std::string pixels;

    char At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
    void Set(int x, int y, char c) { pixels[static_cast<size_t>(y * width + x)] = c; }
};

struct SpriteDef
{
    std::string name;
    int anchorX = 0;
    int anchorY = 0;
};

struct SheetDef
{
    std::string name;
    std::string format; // bmp, tga or igf
    int width = 256;
    std::vector<SpriteDef> sprites;
};

struct IconDef
{
    bool window = false;
    std::string grid;
    int scale = 1;
    std::string where; // file:line, for errors found later
};

class CArtBook
{
public:
    CArtBook();
    ~CArtBook();
    CArtBook(const CArtBook&) = delete;
    CArtBook& operator=(const CArtBook&) = delete;

    // Adds the declarations of one source file; throws CContentError.
    void Read(const std::string& path);
    // The grid of that name, made on first use; throws CContentError for an
    // unknown name, a loop or a mistake in its making.
    const Grid& GetGrid(const std::string& name);
    // The colour of a palette character; throws for an unknown one.
    Rgba ColourOf(char c, const std::string& user) const;
    char TransparentChar() const { return m_transparent; }

    const std::vector<SheetDef>& Sheets() const { return m_sheets; }
    const std::vector<IconDef>& Icons() const { return m_icons; }

private:
    struct GridRecipe;

    void ReadPalette(CSourceText& source);
    void ReadGrid(CSourceText& source, const std::vector<std::string>& words, bool sprite);
    Grid Make(const GridRecipe& recipe);
    // A copy of another grid changed by the recipe's ops in turn.
    Grid MakeDerived(const GridRecipe& recipe);
    // The recipe's drawing commands on a transparent canvas of its size.
    Grid MakeComposed(const GridRecipe& recipe);

    std::map<char, Rgba> m_palette;
    char m_transparent = 0;
    std::map<std::string, std::unique_ptr<GridRecipe>> m_recipes;
    std::map<std::string, Grid> m_grids;
    std::vector<SheetDef> m_sheets;
    std::vector<IconDef> m_icons;
};
