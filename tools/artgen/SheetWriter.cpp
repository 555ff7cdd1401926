/*
 * Places the sprites of a sheet in rows on an image of fixed width, paints them as colours, saves
 * the picture and describes the positions as project text. PackSheet has to come first, because
 * RenderSheet and WriteSheetImage take their offsets and size from its PackedSheet, and the pixels
 * handed to WriteSheetImage must have been rendered from that same PackedSheet. MakeProjectText
 * reads the same placements, so the sections it lists match the painted sprites. A PackedSheet
 * only points at its SheetDef, which must therefore outlive it.
 */
#include "tools/artgen/SheetWriter.h"

#include "imaging/ImageData.h"
#include "imaging/ImageLoader.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

const char* const ProjectMarker = "<!-- artgen: images and sections -->";

namespace
{
// Any format other than "bmp" or "tga" selects the IGF handler.
const char* HandlerName(const std::string& format)
{
    if (format == "bmp")
    {
        return "BMP Image";
    }
    return format == "tga" ? "TGA Image" : "IGF Image";
}
} // namespace

PackedSheet PackSheet(CArtBook& book, const SheetDef& sheet)
{
    PackedSheet packed;
    packed.sheet = &sheet;
    packed.width = sheet.width;
    for (const SpriteDef& sprite : sheet.sprites)
    {
        const Grid& grid = book.GetGrid(sprite.name);
        if (grid.width > sheet.width)
        {
            throw CContentError("sprite '" + sprite.name + "' is wider than sheet '" + sheet.name +
                                "'");
        }
        packed.placed.push_back({sprite, 0, 0, grid.width, grid.height});
    }
    // These pointers reach into packed.placed, so that vector must be complete before they are
    // taken and must not grow while they are in use. Sorting pointers leaves placed in source
    // order, which is also the order of the sections in the project text.
    std::vector<PlacedSprite*> order;
    for (auto& placed : packed.placed)
    {
        order.push_back(&placed);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto* a, const auto* b) { return a->height > b->height; });
    int x = 0, y = 0, shelf = 0;
    for (PlacedSprite* placed : order)
    {
        // Starts a new shelf when the sprite would cross the right edge. With a width of 64, a
        // sprite 40 wide leaves x at 41, so one 24 wide would end at 65 and moves down.
        if (x > 0 && x + placed->width > packed.width)
        {
            x = 0;
            y += shelf + 1;
            shelf = 0;
        }
        placed->x = x;
        placed->y = y;
        x += placed->width + 1;
        shelf = std::max(shelf, placed->height);
    }
    // Rounds the used height up to a multiple of four, so 17 becomes 20. A sheet without sprites
    // gets height 1 rather than 0.
    packed.height = std::max(1, (y + shelf + 3) / 4 * 4);
    return packed;
}

std::vector<Rgba> RenderSheet(CArtBook& book, const PackedSheet& packed)
{
    // Starting from transparent magenta means the gaps between sprites and the unused rest need no
    // painting.
    std::vector<Rgba> pixels(static_cast<size_t>(packed.width * packed.height),
                             Rgba{255, 0, 255, 0});
    for (const PlacedSprite& placed : packed.placed)
    {
        const Grid& grid = book.GetGrid(placed.sprite.name);
        for (int y = 0; y < grid.height; ++y)
        {
            for (int x = 0; x < grid.width; ++x)
            {
                pixels[static_cast<size_t>((placed.y + y) * packed.width + placed.x + x)] =
                    book.ColourOf(grid.At(x, y), placed.sprite.name);
            }
        }
    }
    return pixels;
}

void SaveImage(const std::string& path, int width, int height, const std::vector<Rgba>& pixels,
               const char* handler, bool withAlpha)
{
    // With an error code the call does not throw a filesystem error, which callers that catch only
    // CContentError would miss.
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    ImageData image;
    const int bytes = withAlpha ? 4 : 3;
    if (!image.CreateData(width, height, withAlpha ? IF_X8R8G8B8 : IF_R8G8B8))
    {
        throw CContentError(path + ": the image cannot be made");
    }
    for (int y = 0; y < height; ++y)
    {
        std::uint8_t* row = image.GetRow(y);
        for (int x = 0; x < width; ++x)
        {
            Rgba p = pixels[static_cast<size_t>(y * width + x)];
            // The 32-bit form marks transparency by alpha and clears the colour. The 24-bit form
            // drops alpha, so there the magenta has to stay.
            if (withAlpha && p.a == 0)
            {
                p = Rgba{0, 0, 0, 0};
            }
            // The rows hold blue first, then green and red, the reverse of the order in Rgba.
            row[bytes * x] = p.b;
            row[bytes * x + 1] = p.g;
            row[bytes * x + 2] = p.r;
            if (withAlpha)
            {
                row[bytes * x + 3] = p.a;
            }
        }
    }
    CImageFormat* format = CImageLoader::Get().GetFormat(handler);
    if (!format || !format->Save(path.c_str(), &image, nullptr))
    {
        throw CContentError(path + ": cannot be written");
    }
}

void WriteSheetImage(const PackedSheet& packed, const std::vector<Rgba>& pixels,
                     const std::string& programDir)
{
    SaveImage(programDir + "/" + packed.FileName(), packed.width, packed.height, pixels,
              HandlerName(packed.sheet->format), false);
}

std::string MakeProjectText(const std::string& templateText, const std::vector<PackedSheet>& sheets)
{
    const size_t marker = templateText.find(ProjectMarker);
    if (marker == std::string::npos)
    {
        throw CContentError(std::string("the project template lacks the line ") + ProjectMarker);
    }
    // For a marker on the first line rfind returns npos, and adding 1 wraps it to 0, the start of
    // the text.
    const size_t lineStart = templateText.rfind('\n', marker) + 1;
    const std::string indent = templateText.substr(lineStart, marker - lineStart);
    const size_t lineEnd = templateText.find('\n', marker);

    std::ostringstream groups;
    groups << indent << "<AssetGroup Type=\"Image\">\n";
    for (const PackedSheet& sheet : sheets)
    {
        std::string file = sheet.FileName();
        // Only the project text gets backslashes; the image itself is saved under the path with
        // forward slashes.
        std::replace(file.begin(), file.end(), '/', '\\');
        groups << indent << "  <Image Name=\"" << sheet.sheet->name << "\" File=\"" << file
               << "\"/>\n";
    }
    groups << indent << "</AssetGroup>\n";
    groups << indent << "<AssetGroup Type=\"ImageSection\">\n";
    for (const PackedSheet& sheet : sheets)
    {
        for (const PlacedSprite& p : sheet.placed)
        {
            groups << indent << "  <Section Name=\"" << p.sprite.name << "\" Image=\""
                   << sheet.sheet->name << "\" X=\"" << p.x << "\" Y=\"" << p.y << "\" Width=\""
                   << p.width << "\" Height=\"" << p.height << "\"";
            if (p.sprite.anchorX != 0 || p.sprite.anchorY != 0)
            {
                groups << " AnchorX=\"" << p.sprite.anchorX << "\" AnchorY=\"" << p.sprite.anchorY
                       << "\"";
            }
            groups << "/>\n";
        }
    }
    // No newline here, because the template text appended below begins with the one that ended the
    // marker line.
    groups << indent << "</AssetGroup>";
    return templateText.substr(0, lineStart) + groups.str() +
           (lineEnd == std::string::npos ? std::string() : templateText.substr(lineEnd));
}
