/*
 * Turns icon grids into image files: a BMP for the window, a PNG for a desktop icon, and one
 * Windows .ico that bundles the desktop icons. Both entry points get their pixels from Enlarge,
 * which fetches the grid from the book and replaces palette characters by colours, so the encoding
 * steps deal only in Rgba. WriteIcon handles a single icon and picks its target by the window
 * flag, while WriteWindowsIcon takes the whole list and passes over window icons. The .ico is put
 * together in memory, with the images encoded first because the directory before them states their
 * sizes and offsets.
 */
#include "tools/artgen/IconWriter.h"

#include "tools/artgen/PngWriter.h"
#include "tools/artgen/SheetWriter.h"

#include <algorithm>

namespace
{
// Colours row by row from the top; pixel (x, y) is at y * width + x.
struct Picture
{
    int width = 0, height = 0;
    std::vector<Rgba> pixels;
};

// The grid in colours, each pixel repeated scale times each way.
Picture Enlarge(CArtBook& book, const IconDef& icon)
{
    const Grid& grid = book.GetGrid(icon.grid);
    // Checked before the scale is used as a divisor below.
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
            // Integer division repeats the pixels: at scale 4, x from 0 to 3 reads column 0 and x
            // = 4 reads column 1.
            picture.pixels[static_cast<size_t>(y * picture.width + x)] =
                book.ColourOf(grid.At(x / icon.scale, y / icon.scale), icon.grid);
        }
    }
    return picture;
}

// Writes the low byte first whatever the machine's own byte order: 0x1234 becomes 34 12.
void PutU16(std::vector<unsigned char>& bytes, unsigned value)
{
    bytes.push_back(static_cast<unsigned char>(value & 0xFF));
    bytes.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
}

// The low half goes first, which keeps the whole value little-endian.
void PutU32(std::vector<unsigned char>& bytes, unsigned value)
{
    PutU16(bytes, value & 0xFFFF);
    PutU16(bytes, value >> 16);
}

// An icon image as Windows reads it from a resource: a BITMAPINFOHEADER of
// twice the height, the colours bottom-up as BGRA, then the 1-bit mask
// (set where the picture is transparent), rows padded to 32 bits.
std::vector<unsigned char> EncodeIconBitmap(const Picture& picture)
{
    const auto width = static_cast<unsigned>(picture.width);
    const auto height = static_cast<unsigned>(picture.height);
    // One bit per pixel, rounded up to whole groups of 4 bytes: 16 or 32 pixels take 4 bytes, 33
    // take 8.
    const unsigned maskRow = (width + 31) / 32 * 4;
    std::vector<unsigned char> bytes;
    // The size of the header itself in bytes.
    PutU32(bytes, 40);
    PutU32(bytes, width);
    // Doubled because the colours and the mask count as two pictures stacked in one bitmap.
    PutU32(bytes, height * 2);
    PutU16(bytes, 1);  // planes
    PutU16(bytes, 32); // bits per pixel
    PutU32(bytes, 0);  // BI_RGB
    // Colours plus mask: a 32 x 32 picture gives 4096 + 128 = 4224.
    PutU32(bytes, width * height * 4 + maskRow * height);
    for (int field = 0; field < 4; ++field)
        PutU32(bytes, 0); // resolution and palette: unused
    // The test compares before it decrements, so the body sees height - 1 down to 0. With an
    // unsigned row, a test for row >= 0 would never fail.
    for (unsigned row = height; row-- > 0;)
    {
        for (unsigned x = 0; x < width; ++x)
        {
            const Rgba& c = picture.pixels[row * width + x];
            bytes.insert(bytes.end(), {c.b, c.g, c.r, c.a});
        }
    }
    for (unsigned row = height; row-- > 0;)
    {
        std::vector<unsigned char> mask(maskRow, 0);
        for (unsigned x = 0; x < width; ++x)
        {
            // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
            if (picture.pixels[row * width + x].a == 0)
                mask[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
        }
        bytes.insert(bytes.end(), mask.begin(), mask.end());
    }
    return bytes;
}

} // namespace

void WriteWindowsIcon(CArtBook& book, const std::vector<IconDef>& icons, const std::string& iconDir,
                      const std::string& name)
{
    std::vector<Picture> pictures;
    for (const IconDef& icon : icons)
    {
        if (icon.window)
            continue;
        pictures.push_back(Enlarge(book, icon));
        if (pictures.back().width > 256)
            throw CContentError(icon.where + ": a Windows icon is at most 256 pixels wide");
    }
    // Without desktop icons no file is written, not even an empty one.
    if (pictures.empty())
        return;
    // Stable, so icons of equal width keep the order of their declarations.
    std::stable_sort(pictures.begin(), pictures.end(),
                     [](const Picture& a, const Picture& b) { return a.width < b.width; });

    std::vector<std::vector<unsigned char>> images;
    for (const Picture& picture : pictures)
    {
        images.push_back(picture.width <= 64
                             ? EncodeIconBitmap(picture)
                             : EncodePng(picture.width, picture.height, picture.pixels));
    }
    std::vector<unsigned char> file;
    PutU16(file, 0); // reserved
    PutU16(file, 1); // an icon, not a cursor
    PutU16(file, static_cast<unsigned>(images.size()));
    // The images start after the 6-byte header and one 16-byte entry each: with three images the
    // first lies at 54.
    auto offset = static_cast<unsigned>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i)
    {
        // 256 is written as 0: the field is one byte.
        const auto size = static_cast<unsigned char>(pictures[i].width & 0xFF);
        // The two zeros are the colour count, as there is no palette, and a reserved byte.
        file.insert(file.end(), {size, size, 0, 0});
        PutU16(file, 1);  // planes
        PutU16(file, 32); // bits per pixel
        PutU32(file, static_cast<unsigned>(images[i].size()));
        PutU32(file, offset);
        offset += static_cast<unsigned>(images[i].size());
    }
    // Must follow the order of the directory, since the offsets were added up that way.
    for (const std::vector<unsigned char>& image : images)
        file.insert(file.end(), image.begin(), image.end());
    WriteFileBytes(iconDir + "/" + name + ".ico", file);
}

void WriteIcon(CArtBook& book, const IconDef& icon, const std::string& programDir,
               const std::string& iconDir, const std::string& name)
{
    // The size checked and used below is the enlarged one, not the grid's.
    const Picture picture = Enlarge(book, icon);
    if (picture.width != picture.height)
    {
        throw CContentError(icon.where + ": an icon is square");
    }
    // The window icon has a fixed place under programDir; iconDir and name are not used for it.
    if (icon.window)
    {
        // 32 bits with alpha in the fourth byte: SDL_LoadBMP takes that byte as
        // alpha, so the window manager shows the icon's own outline.
        SaveImage(programDir + "/resources/icon-106.bmp", picture.width, picture.height,
                  picture.pixels, "BMP Image", true);
        return;
    }
    // A 16-pixel grid at scale 3 goes to the folder 48x48.
    const std::string size = std::to_string(picture.width);
    WriteFileBytes(iconDir + "/hicolor/" + size + "x" + size + "/apps/" + name + ".png",
                   EncodePng(picture.width, picture.height, picture.pixels));
}
