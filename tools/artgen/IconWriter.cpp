#include "tools/artgen/IconWriter.h"

#include "tools/artgen/PngWriter.h"
#include "tools/artgen/SheetWriter.h"

namespace
{
struct Picture
{
    int width = 0, height = 0;
    std::vector<Rgba> pixels;
};

// The grid in colours, each pixel repeated scale times each way.
Picture Enlarge(CArtBook& book, const IconDef& icon)
{
    const Grid& grid = book.GetGrid(icon.grid);
    if (icon.scale < 1 || icon.scale > 64)
    {
        throw CContentError(icon.where + ": the scale lies between 1 and 64");
    }
    Picture picture{grid.width * icon.scale, grid.height * icon.scale, {}};
    picture.pixels.resize(static_cast<size_t>(picture.width * picture.height));
    for (int y = 0; y < picture.height; ++y)
    {
        for (int x = 0; x < picture.width; ++x)
        {
            picture.pixels[static_cast<size_t>(y * picture.width + x)] =
                book.ColourOf(grid.At(x / icon.scale, y / icon.scale), icon.grid);
        }
    }
    return picture;
}

} // namespace

void WriteIcon(CArtBook& book, const IconDef& icon, const std::string& programDir,
               const std::string& iconDir)
{
    const Picture picture = Enlarge(book, icon);
    if (picture.width != picture.height)
    {
        throw CContentError(icon.where + ": an icon is square");
    }
    if (icon.window)
    {
        // 32 bits with alpha in the fourth byte: SDL_LoadBMP takes that byte as
        // alpha, so the window manager shows the icon's own outline.
        SaveImage(programDir + "/resources/icon-106.bmp", picture.width, picture.height,
                  picture.pixels, "BMP Image", true);
        return;
    }
    const std::string size = std::to_string(picture.width);
    WriteFileBytes(iconDir + "/hicolor/" + size + "x" + size + "/apps/ambrel.png",
                   EncodePng(picture.width, picture.height, picture.pixels));
}
