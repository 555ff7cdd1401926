/*
 * Reads the line-based art sources into palette, recipes, sheets and icons, and turns recipes into
 * pixel grids on demand. Read may run on several files, which all add to the same members; it
 * draws nothing, so the grids a recipe refers to are looked up later. GetGrid makes a grid at its
 * first use and keeps it, and making one can call GetGrid again for the grids it refers to, so the
 * work follows the references depth first. All sources should be read before the first GetGrid,
 * because a composed canvas takes the transparent character known at that moment and a kept grid
 * is not made again.
 */
#include "tools/artgen/ArtBook.h"

#include <algorithm>

namespace
{
// A declared side may be exactly 4096, so a grid has at most 16,777,216 pixels and y * width + x
// fits an int. Number uses it as an exclusive bound: numbers in ops and drawing commands run from
// -4095 to 4095.
constexpr int MaxSide = 4096;

// One line of a composition, kept as text until MakeComposed draws it.
struct Command
{
    // words[0] is the command and its arguments follow from index 1, not yet checked for count or
    // type.
    std::vector<std::string> words;
    std::vector<std::string> mapRows; // stamp only
    // Kept because the source reader is gone by the time the command is drawn and can fail.
    std::string where;
};

// The noreturn mark lets Number end with this call instead of a return value.
[[noreturn]] void FailAt(const std::string& where, const std::string& message)
{
    throw CContentError(where + ": " + message);
}

// Takes the reader's present position, so call it before reading the rows that follow a
// declaration; afterwards it would name a later line.
std::string WhereOf(const CSourceText& source)
{
    return source.Path() + ":" + std::to_string(source.LineNumber());
}

// Converts a word once the reader can no longer report errors itself, so the caller passes the
// place along.
int Number(const std::string& where, const std::string& word)
{
    try
    {
        // stoi stops at the first character that doesn't fit; "12px" gives 12 with used 2 of 4,
        // and the comparison below refuses it.
        size_t used = 0;
        const int value = std::stoi(word, &used);
        if (used == word.size() && value > -MaxSide && value < MaxSide)
        {
            return value;
        }
    }
    catch (const std::exception&)
    {
    }
    // Words without a number, numbers too large for an int, trailing characters and values out of
    // range all end up here. It stands outside the try block so that its own exception is not
    // swallowed there.
    FailAt(where, "'" + word + "' is not a whole number");
}

// Refuses the empty name, blanks, and characters that have a meaning in XML markup. Grids, sprites
// and sheets share this rule.
bool ValidName(const std::string& name)
{
    return !name.empty() && name.find_first_of("\"'<>& \t") == std::string::npos;
}

// Copies `from` onto `to` at (x, y); transparent pixels leave `to` as it was.
void Blit(const Grid& from, Grid& to, int x, int y, char transparent)
{
    // Clips pixel by pixel, so the position may be negative or past the edge: at x = -2 the first
    // two columns are dropped and column 2 lands on 0.
    for (int row = 0; row < from.height; ++row)
    {
        for (int col = 0; col < from.width; ++col)
        {
            const char c = from.At(col, row);
            const int tx = x + col;
            const int ty = y + row;
            if (c != transparent && tx >= 0 && ty >= 0 && tx < to.width && ty < to.height)
            {
                to.Set(tx, ty, c);
            }
        }
    }
}

Grid Mirrored(const Grid& from)
{
    // The copy supplies the size; pixels are read from the untouched original, since reading from
    // the copy would meet columns already overwritten. At width 4, column 0 takes column 3.
    Grid grid = from;
    for (int y = 0; y < grid.height; ++y)
    {
        for (int x = 0; x < grid.width; ++x)
        {
            grid.Set(x, y, from.At(grid.width - 1 - x, y));
        }
    }
    return grid;
}

Grid Flipped(const Grid& from)
{
    // Works like Mirrored, but by rows: at height 3, row 0 takes row 2 and the middle row stays.
    Grid grid = from;
    for (int y = 0; y < grid.height; ++y)
    {
        for (int x = 0; x < grid.width; ++x)
        {
            grid.Set(x, y, from.At(x, grid.height - 1 - y));
        }
    }
    return grid;
}

// Every character found in `from` becomes the one at the same place in `to`.
void Recolour(Grid& grid, const std::string& from, const std::string& to)
{
    for (char& c : grid.pixels)
    {
        // Each pixel is looked up once, so FROM "ab" with TO "ba" swaps the two instead of turning
        // both into one. If a character is repeated in FROM, its first place counts.
        const size_t at = from.find(c);
        if (at != std::string::npos)
        {
            // In range because MakeDerived accepts only FROM and TO of equal length.
            c = to[at];
        }
    }
}

// The w x h part of `from` at (x, y), which the caller has checked lies inside.
Grid Cropped(const Grid& from, int x, int y, int w, int h)
{
    // The blanks only give the string its length; the loops overwrite all of them.
    Grid grid{w, h, std::string(static_cast<size_t>(w * h), ' ')};
    for (int row = 0; row < h; ++row)
    {
        for (int col = 0; col < w; ++col)
        {
            grid.Set(col, row, from.At(x + col, y + row));
        }
    }
    return grid;
}

// A fill may clear, so it writes transparent pixels too.
void Fill(Grid& canvas, int x, int y, int w, int h, char c)
{
    // A width or height of zero or less draws nothing.
    for (int row = 0; row < h; ++row)
    {
        for (int col = 0; col < w; ++col)
        {
            const int tx = x + col, ty = y + row;
            if (tx >= 0 && ty >= 0 && tx < canvas.width && ty < canvas.height)
            {
                canvas.Set(tx, ty, c);
            }
        }
    }
}

// The tile repeated from the top left of the w x h area at (x, y), cut off at
// the area's right and bottom edges.
void Tile(const Grid& tile, Grid& canvas, int x, int y, int w, int h, char transparent)
{
    // The tiles are drawn on a scratch area first, because Blit cuts off at the edges of its
    // target and the rectangle's edges can lie inside the canvas.
    Grid area{w, h, std::string()};
    // A negative size must not become a huge unsigned length. Two negative sides do give a
    // positive product, but then neither the loops here nor those in Blit run.
    area.pixels.assign(static_cast<size_t>(std::max(0, w * h)), transparent);
    for (int ty = 0; ty < area.height; ty += tile.height)
    {
        // A tile 8 wide over an area 20 wide starts at 0, 8 and 16, and the last one shows 4
        // columns. The steps advance because grids have sides of at least 1.
        for (int tx = 0; tx < area.width; tx += tile.width)
        {
            Blit(tile, area, tx, ty, transparent);
        }
    }
    // Transparent pixels of the tile are still transparent in the area, so the canvas shows
    // through them.
    Blit(area, canvas, x, y, transparent);
}

// Where a stamp's map lies: (x, y) is the place of its top left character, dx and dy the pixels
// from one character to the next. With x = 10 and dx = 16, column 3 draws at 58.
struct StampLayout
{
    int x;
    int y;
    int dx;
    int dy;
};

// The stamp at every mark of the map (any character but '.'), the marks
// (dx, dy) apart from (x, y).
void Stamp(const Grid& stamp, const std::vector<std::string>& map, Grid& canvas,
           const StampLayout& layout, char transparent)
{
    // Map rows may differ in length. Marks are drawn in reading order, so where stamps overlap the
    // later one is on top.
    for (size_t row = 0; row < map.size(); ++row)
    {
        for (size_t col = 0; col < map[row].size(); ++col)
        {
            if (map[row][col] != '.')
            {
                Blit(stamp, canvas, layout.x + static_cast<int>(col) * layout.dx,
                     layout.y + static_cast<int>(row) * layout.dy, transparent);
            }
        }
    }
}
} // namespace

// A grid as declared, waiting for GetGrid to make it. The kind decides which of the fields below
// carry a meaning.
struct CArtBook::GridRecipe
{
    enum class EKind
    {
        Rows,
        Compose,
        Derived,
    };
    EKind kind = EKind::Rows;
    // The line of the declaration, for mistakes that only show when the grid is made.
    std::string where;
    Grid rows;                     // Rows; also the size of a Compose
    std::vector<Command> commands; // Compose
    std::string source;            // Derived
    std::vector<std::string> ops;  // Derived
    // True while GetGrid is making this grid; meeting it again in that state means a loop.
    bool making = false;
};

// Defined here, where GridRecipe is complete, because destroying the unique_ptrs in m_recipes
// needs the full type.
CArtBook::CArtBook() = default;
CArtBook::~CArtBook() = default;

void CArtBook::Read(const std::string& path)
{
    CSourceText source(path);
    // Points into m_sheets, whose elements may move when a sheet is added; it is set anew right
    // after each push_back. It starts null for each file, so a sprite cannot join a sheet from
    // another file.
    SheetDef* sheet = nullptr;
    std::vector<std::string> words;
    while (source.NextWords(words))
    {
        const std::string& what = words[0];
        if (what == "palette" && words.size() == 1)
        {
            ReadPalette(source);
        }
        else if (what == "grid" || what == "sprite")
        {
            if (what == "sprite" && !sheet)
            {
                source.Fail("a sprite needs a sheet declared above it in its file");
            }
            // Comes first because it checks that the line has a usable name in words[1]. It reads
            // any following lines into its own variables, so words still holds the declaration
            // when the anchor is looked up.
            ReadGrid(source, words, what == "sprite");
            if (what == "sprite")
            {
                SpriteDef sprite{words[1], 0, 0};
                const auto anchor = std::find(words.begin(), words.end(), "anchor");
                if (anchor != words.end())
                {
                    // The word anchor and its two numbers must be the last three words: in "...
                    // anchor 8 15" the distance to the end is 3.
                    if (words.end() - anchor != 3)
                    {
                        source.Fail("anchor X Y ends the line");
                    }
                    sprite.anchorX = source.ToInt(anchor[1]);
                    sprite.anchorY = source.ToInt(anchor[2]);
                }
                sheet->sprites.push_back(sprite);
            }
        }
        else if (what == "sheet" && (words.size() == 3 || words.size() == 5))
        {
            if (words[2] != "bmp" && words[2] != "tga" && words[2] != "igf")
            {
                source.Fail("a sheet's format is bmp, tga or igf");
            }
            if (!ValidName(words[1]))
            {
                source.Fail("'" + words[1] + "' cannot be a sheet name");
            }
            // 256 is the sheet width when the line gives none.
            m_sheets.push_back({words[1], words[2], 256, {}});
            if (words.size() == 5)
            {
                if (words[3] != "width")
                {
                    source.Fail("sheet NAME FORMAT [width W]");
                }
                m_sheets.back().width = source.ToInt(words[4]);
            }
            sheet = &m_sheets.back();
        }
        else if (what == "icon" && words.size() >= 3)
        {
            // Built before the line is checked; a kind other than window or png is refused below,
            // before the icon is stored. The grid name is not looked up, as a later line may
            // define it.
            IconDef icon{words[1] == "window", words[2], 1, WhereOf(source)};
            if (words[1] == "png" && words.size() == 5 && words[3] == "scale")
            {
                icon.scale = source.ToInt(words[4]);
            }
            else if (!(words.size() == 3 && (words[1] == "window" || words[1] == "png")))
            {
                source.Fail("icon window GRID, or icon png GRID [scale N]");
            }
            m_icons.push_back(icon);
        }
        else
        {
            source.Fail("expected palette, grid, sprite, sheet or icon");
        }
    }
}

// Reads up to the line `end`. The palette is shared by the files read, so a character repeated in
// another file is refused as well.
void CArtBook::ReadPalette(CSourceText& source)
{
    std::vector<std::string> words;
    while (source.NextWords(words) && words[0] != "end")
    {
        if (words[0].size() != 1 || words.size() < 2)
        {
            source.Fail("a palette line is CHAR RRGGBB or CHAR transparent");
        }
        const char c = words[0][0];
        if (m_palette.count(c))
        {
            source.Fail(std::string("the palette has '") + c + "' twice");
        }
        if (words[1] == "transparent")
        {
            // Zero stands for "none declared yet".
            if (m_transparent)
            {
                source.Fail("the palette has one transparent character");
            }
            m_transparent = c;
            // Magenta with alpha 0. The same colour is refused for opaque characters below, so the
            // two cannot be confused in the colour channels.
            m_palette[c] = Rgba{255, 0, 255, 0};
            continue;
        }
        char* end = nullptr;
        const unsigned long value = std::strtoul(words[1].c_str(), &end, 16);
        if (words[1].size() != 6 || *end != '\0')
        {
            source.Fail("'" + words[1] + "' is not a colour RRGGBB");
        }
        if (value == 0xFF00FF)
        {
            source.Fail("magenta marks transparent pixels; choose another colour");
        }
        // The casts keep the low byte of each shift: FF8000 gives 255, 128 and 0.
        m_palette[c] =
            Rgba{static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 8),
                 static_cast<unsigned char>(value), 255};
    }
    // Tells the end of the source from the line `end`; it relies on NextWords leaving words empty
    // when nothing is left.
    if (words.empty())
    {
        source.Fail("the palette has no end");
    }
}

// Stores a recipe under the name in words[1] without making the grid. What follows the name
// decides the kind: "=" is derived, "compose" after the size is a composition, and a bare size is
// followed by pixel rows.
void CArtBook::ReadGrid(CSourceText& source, const std::vector<std::string>& words, bool sprite)
{
    if (words.size() < 4 || !ValidName(words[1]))
    {
        source.Fail("grid NAME W H ..., or grid NAME = SOURCE OP ...");
    }
    // Grids and sprites share one set of names across the files read.
    if (m_recipes.count(words[1]))
    {
        source.Fail("'" + words[1] + "' is defined twice");
    }
    auto recipe = std::make_unique<GridRecipe>();
    // Taken before the rows are read, so that it names the declaration's own line.
    recipe->where = WhereOf(source);
    // The sprite's anchor belongs to the sheet, not to the grid.
    const auto anchor = std::find(words.begin(), words.end(), "anchor");
    std::vector<std::string> head(words.begin(), sprite ? anchor : words.end());

    if (head[2] == "=")
    {
        // Neither the source nor the ops are checked yet; MakeDerived does that when the grid is
        // needed.
        recipe->kind = GridRecipe::EKind::Derived;
        recipe->source = head[3];
        recipe->ops.assign(head.begin() + 4, head.end());
    }
    else
    {
        // A composition uses only the size and leaves pixels empty; MakeComposed fills them in.
        Grid& grid = recipe->rows;
        grid.width = source.ToInt(head[2]);
        grid.height = source.ToInt(head[3]);
        if (grid.width < 1 || grid.height < 1 || grid.width > MaxSide || grid.height > MaxSide)
        {
            source.Fail("a grid is 1 to 4096 pixels on each side");
        }
        if (head.size() == 5 && head[4] == "compose")
        {
            recipe->kind = GridRecipe::EKind::Compose;
            std::vector<std::string> line;
            while (source.NextWords(line) && line[0] != "end")
            {
                Command command{line, {}, WhereOf(source)};
                if (line[0] == "stamp")
                {
                    // The first `end` closes the map and a second one closes the composition. The
                    // rows are read raw because they are pictures, not words.
                    for (std::string row; (row = source.NextRawLine()) != "end";)
                    {
                        command.mapRows.push_back(row);
                    }
                }
                recipe->commands.push_back(command);
            }
            if (line.empty())
            {
                source.Fail("the composition has no end");
            }
        }
        else if (head.size() == 4)
        {
            for (int y = 0; y < grid.height; ++y)
            {
                const std::string row = source.NextRawLine();
                // Together with the loop over the height this keeps pixels at exactly width *
                // height characters, which Grid::At and Set rely on without checking.
                if (static_cast<int>(row.size()) != grid.width)
                {
                    source.Fail("row " + std::to_string(y + 1) + " has " +
                                std::to_string(row.size()) + " pixels, not " +
                                std::to_string(grid.width));
                }
                grid.pixels += row;
            }
        }
        else
        {
            source.Fail("grid NAME W H [compose]");
        }
    }
    // Stored last, so a declaration that fails leaves no recipe behind.
    m_recipes[words[1]] = std::move(recipe);
}

// The reference stays valid while further grids are made, since a std::map does not move its
// elements and none are erased here.
const Grid& CArtBook::GetGrid(const std::string& name)
{
    const auto made = m_grids.find(name);
    if (made != m_grids.end())
    {
        return made->second;
    }
    const auto recipe = m_recipes.find(name);
    if (recipe == m_recipes.end())
    {
        throw CContentError("no grid named '" + name + "'");
    }
    // For example, a = b mirror with b = a flip: making a asks for b, which asks for a again while
    // its flag is still set. Without this the recursion would not end.
    if (recipe->second->making)
    {
        FailAt(recipe->second->where, "'" + name + "' is made from itself");
    }
    recipe->second->making = true;
    Grid grid = Make(*recipe->second);
    recipe->second->making = false;
    // Stored only when complete, so the lookup at the top cannot find a half-made grid.
    return m_grids[name] = grid;
}

Grid CArtBook::Make(const GridRecipe& recipe)
{
    switch (recipe.kind)
    {
    case GridRecipe::EKind::Derived:
        return MakeDerived(recipe);
    case GridRecipe::EKind::Compose:
        return MakeComposed(recipe);
    case GridRecipe::EKind::Rows:
        break;
    }
    // Returned as a copy, so the recipe stays as it was declared.
    return recipe.rows;
}

Grid CArtBook::MakeDerived(const GridRecipe& recipe)
{
    const std::string& where = recipe.where;
    // A copy, so the ops leave the kept source grid unchanged for its other users.
    Grid grid = GetGrid(recipe.source);
    const auto& ops = recipe.ops;
    // Each op works on the result of the one before. An op with arguments moves i past them, and
    // the loop's own step moves past the op.
    for (size_t i = 0; i < ops.size(); ++i)
    {
        if (ops[i] == "mirror")
        {
            grid = Mirrored(grid);
        }
        else if (ops[i] == "flip")
        {
            grid = Flipped(grid);
        }
        else if (ops[i] == "recolour" && i + 2 < ops.size() &&
                 ops[i + 1].size() == ops[i + 2].size())
        {
            // FROM and TO of different lengths do not reach this branch; they end in the error
            // below.
            Recolour(grid, ops[i + 1], ops[i + 2]);
            i += 2;
        }
        else if (ops[i] == "crop" && i + 4 < ops.size())
        {
            const int x = Number(where, ops[i + 1]), y = Number(where, ops[i + 2]);
            const int w = Number(where, ops[i + 3]), h = Number(where, ops[i + 4]);
            // Measured against the grid as the earlier ops left it. At a width of 16, x = 8 allows
            // w up to 8. The sums cannot overflow, as Number keeps both parts below 4096.
            if (x < 0 || y < 0 || w < 1 || h < 1 || x + w > grid.width || y + h > grid.height)
            {
                FailAt(where, "the crop lies outside '" + recipe.source + "'");
            }
            grid = Cropped(grid, x, y, w, h);
            i += 4;
        }
        else
        {
            FailAt(where, "unknown or incomplete op '" + ops[i] + "'");
        }
    }
    return grid;
}

Grid CArtBook::MakeComposed(const GridRecipe& recipe)
{
    Grid canvas = recipe.rows;
    // Starts out transparent everywhere, so whatever no command covers stays see-through.
    canvas.pixels.assign(static_cast<size_t>(canvas.width * canvas.height), m_transparent);
    // Commands draw in file order, later ones over earlier ones.
    for (const Command& command : recipe.commands)
    {
        const auto& w = command.words;
        // Converts an argument only when a branch asks for it, after that branch has checked the
        // word count, so the index exists.
        const auto at = [&](size_t i) { return Number(command.where, w[i]); };
        if (w[0] == "fill" && w.size() == 6 && w[5].size() == 1)
        {
            Fill(canvas, at(1), at(2), at(3), at(4), w[5][0]);
        }
        else if (w[0] == "place" && w.size() == 4)
        {
            Blit(GetGrid(w[1]), canvas, at(2), at(3), m_transparent);
        }
        else if (w[0] == "tile" && w.size() == 6)
        {
            // Making this grid may add others to m_grids; the reference survives that.
            const Grid& tile = GetGrid(w[1]);
            Tile(tile, canvas, at(2), at(3), at(4), at(5), m_transparent);
        }
        else if (w[0] == "stamp" && w.size() == 6)
        {
            const Grid& stamp = GetGrid(w[1]);
            Stamp(stamp, command.mapRows, canvas, {at(2), at(3), at(4), at(5)}, m_transparent);
        }
        else
        {
            FailAt(command.where, "expected fill X Y W H C, place G X Y, tile G X Y W H or "
                                  "stamp G X Y DX DY");
        }
    }
    return canvas;
}

// Characters in a grid are not checked when it is read, so one missing from the palette first
// shows here. The user's name serves only the error message.
Rgba CArtBook::ColourOf(char c, const std::string& user) const
{
    const auto found = m_palette.find(c);
    if (found == m_palette.end())
    {
        throw CContentError("'" + user + "' uses the character '" + std::string(1, c) +
                            "', which the palette lacks");
    }
    return found->second;
}
