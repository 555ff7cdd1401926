#include "plugins/gfxshared/GlyphFont.h"

#include "foundation/ByteBuffer.h"
#include "imaging/ImageData.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// One glyph's coverage before it goes into the atlas, and that of its
// outline's ring (empty when the font has none), pixel for pixel.
struct GlyphBitmap
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;
    std::vector<std::uint8_t> ring;
};

// Latin-1 control codes have no glyph and move nothing.
bool IsControl(int code)
{
    return code < 32 || (code >= 127 && code < 160);
}

// FreeType counts in 64ths of a pixel. Adding half a pixel before the shift rounds to the nearest:
// 95 gives 1, 96 gives 2.
int RoundedPixels(FT_Pos value)
{
    return static_cast<int>((value + 32) >> 6);
}

// FreeType's library and face, released together however Load ends.
class CFreeTypeFace
{
public:
    ~CFreeTypeFace()
    {
        // The face belongs to the library and has to go first.
        if (m_face != nullptr)
            FT_Done_Face(m_face);
        if (m_library != nullptr)
            FT_Done_FreeType(m_library);
    }

    // The face reads from the file's bytes without copying them, so the buffer must outlive this
    // object.
    bool Open(const ByteBuffer& file, std::string& error)
    {
        if (FT_Init_FreeType(&m_library) != 0)
        {
            error = "FreeType did not start";
            return false;
        }
        if (file.IsEmpty() ||
            FT_New_Memory_Face(m_library, file.GetData(), static_cast<FT_Long>(file.GetSize()), 0,
                               &m_face) != 0)
        {
            error = "not a font file FreeType can read";
            return false;
        }
        return true;
    }

    // Scalable fonts take the size as it is; a font of fixed sizes (PCF and
    // other bitmap fonts) the strike nearest to it.
    bool SetPixelSize(int pixelSize, std::string& error)
    {
        if (FT_IS_SCALABLE(m_face))
        {
            // A width of 0 means the same as the height.
            if (FT_Set_Pixel_Sizes(m_face, 0, static_cast<FT_UInt>(pixelSize)) == 0)
                return true;
        }
        else if (m_face->num_fixed_sizes > 0)
        {
            int best = 0;
            // Only a strictly nearer strike wins, so on a tie the earlier one stays: for 11,
            // strikes of 10 and 12 give 10.
            for (int i = 1; i < m_face->num_fixed_sizes; ++i)
                if (std::abs(StrikeSize(i) - pixelSize) < std::abs(StrikeSize(best) - pixelSize))
                    best = i;
            if (FT_Select_Size(m_face, best) == 0)
                return true;
        }
        error = "the font has no size " + std::to_string(pixelSize);
        return false;
    }

    // Latin-1 codes are Unicode code points; a bitmap font without a Unicode
    // map usually has one for its own encoding, which is then the best guess.
    void SelectCharacterMap()
    {
        if (FT_Select_Charmap(m_face, FT_ENCODING_UNICODE) != 0 && m_face->num_charmaps > 0)
            FT_Set_Charmap(m_face, m_face->charmaps[0]);
    }

    FT_Face Face() const { return m_face; }

private:
    // y_ppem is in 64ths of a pixel, so 768 means 12; a strike that leaves it at 0 is judged by
    // its height.
    int StrikeSize(int index) const
    {
        const FT_Bitmap_Size& size = m_face->available_sizes[index];
        return size.y_ppem != 0 ? RoundedPixels(size.y_ppem) : size.height;
    }

    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

// The rendered glyph slot as 8-bit coverage; grey and one-bit bitmaps are
// what fonts give for text (colour glyphs are not used).
GlyphBitmap CoverageOf(const FT_Bitmap& bitmap)
{
    GlyphBitmap result;
    // Other pixel modes give an empty bitmap, which is packed and drawn as a blank.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO)
        return result;
    result.width = static_cast<int>(bitmap.width);
    result.height = static_cast<int>(bitmap.rows);
    result.coverage.resize(static_cast<std::size_t>(result.width) * result.height);
    // At least 2, so that the division below is never by zero. With 256 greys a value stays as it
    // is; with 16, the value 8 becomes 136 and 15 becomes 255.
    const int grays = std::max(2, static_cast<int>(bitmap.num_grays));
    for (int y = 0; y < result.height; ++y)
    {
        // Rows are stepped by pitch, not width, because they may be padded. One-bit rows hold
        // eight pixels a byte, highest bit first: x 10 is bit 0x20 of byte 1.
        const unsigned char* row = bitmap.buffer + static_cast<long>(y) * bitmap.pitch;
        for (int x = 0; x < result.width; ++x)
        {
            int value;
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                value = (row[x >> 3] & (0x80 >> (x & 7))) != 0 ? 255 : 0;
            else
                value = row[x] * 255 / (grays - 1);
            result.coverage[static_cast<std::size_t>(y) * result.width + x] =
                static_cast<std::uint8_t>(value);
        }
    }
    return result;
}

// The glyph grown by `width` pixels on every side, its ink where it was and
// the ring the ink spread by a round pen of that radius (its strongest
// coverage within reach), so thin strokes and diagonals get an even edge.
GlyphBitmap WithOutline(const GlyphBitmap& ink, int width)
{
    if (ink.width == 0 || ink.height == 0)
        return ink;
    GlyphBitmap result;
    result.width = ink.width + 2 * width;
    result.height = ink.height + 2 * width;
    const std::size_t pixels = static_cast<std::size_t>(result.width) * result.height;
    result.coverage.assign(pixels, 0);
    result.ring.assign(pixels, 0);
    const int reach = width * width + width; // rounds the pen's corners, keeps its diagonals
    for (int y = 0; y < ink.height; ++y)
        for (int x = 0; x < ink.width; ++x)
        {
            const std::uint8_t value = ink.coverage[static_cast<std::size_t>(y) * ink.width + x];
            if (value == 0)
                continue;
            const int cx = x + width, cy = y + width;
            result.coverage[static_cast<std::size_t>(cy) * result.width + cx] = value;
            for (int dy = -width; dy <= width; ++dy)
                for (int dx = -width; dx <= width; ++dx)
                {
                    if (dx * dx + dy * dy > reach)
                        continue;
                    std::uint8_t& ring =
                        result.ring[static_cast<std::size_t>(cy + dy) * result.width + cx + dx];
                    ring = std::max(ring, value);
                }
        }
    return result;
}

// White ink over the black ring as one straight-alpha pixel (bytes blue,
// green, red, alpha): where the ink covers part of a pixel the white is
// mixed with the black beneath it. Without a ring it is white with the
// ink's coverage as alpha.
void PutAtlasPixel(std::uint8_t* pixel, int ink, int ring)
{
    const int alpha = ink + (ring * (255 - ink) + 127) / 255;
    const int white = alpha == 0 ? 255 : (ink * 255 + alpha / 2) / alpha;
    pixel[0] = pixel[1] = pixel[2] = static_cast<std::uint8_t>(white);
    pixel[3] = static_cast<std::uint8_t>(alpha);
}

// Rows of glyphs, left to right, with a pixel between them so that no
// sampling at an edge picks up a neighbour.
int PackGlyphs(const std::vector<GlyphBitmap>& bitmaps, int atlasWidth,
               std::vector<PixelRect>& places)
{
    int x = 1;
    int y = 1;
    int rowHeight = 0;
    places.assign(bitmaps.size(), PixelRect{0, 0, 0, 0});
    for (std::size_t i = 0; i < bitmaps.size(); ++i)
    {
        const GlyphBitmap& bitmap = bitmaps[i];
        if (bitmap.width == 0 || bitmap.height == 0)
            continue;
        if (x + bitmap.width + 1 > atlasWidth)
        {
            x = 1;
            y += rowHeight + 1;
            rowHeight = 0;
        }
        places[i] = PixelRect{x, y, bitmap.width, bitmap.height};
        x += bitmap.width + 1;
        rowHeight = std::max(rowHeight, bitmap.height);
    }
    return y + rowHeight + 1;
}

// Aims at a roughly square atlas. Each bitmap counts with its gap, and a tenth is added for the
// room lost at row ends: an area of 10000 gives a width of 110.
int AtlasWidthFor(const std::vector<GlyphBitmap>& bitmaps)
{
    long long area = 0;
    int widest = 0;
    for (const GlyphBitmap& bitmap : bitmaps)
    {
        area += static_cast<long long>(bitmap.width + 1) * (bitmap.height + 1);
        // One clear pixel on either side, as PackGlyphs requires.
        widest = std::max(widest, bitmap.width + 2);
    }
    const int square = static_cast<int>(std::sqrt(static_cast<double>(area)) * 1.1);
    return std::max({64, widest, square});
}
} // namespace

CGlyphFont::~CGlyphFont() = default;

std::unique_ptr<CGlyphFont> CGlyphFont::Load(const ByteBuffer& file, int pixelSize, int outline,
                                             std::string& error)
{
    if (pixelSize < 1 || pixelSize > MaxPixelSize)
    {
        error = "size " + std::to_string(pixelSize) + " is not between 1 and " +
                std::to_string(MaxPixelSize);
        return nullptr;
    }
    if (outline < 0 || outline > MaxOutline)
    {
        error = "outline " + std::to_string(outline) + " is not between 0 and " +
                std::to_string(MaxOutline);
        return nullptr;
    }
    CFreeTypeFace face;
    if (!face.Open(file, error) || !face.SetPixelSize(pixelSize, error))
        return nullptr;
    face.SelectCharacterMap();
    FT_Face ft = face.Face();

    std::unique_ptr<CGlyphFont> font(new CGlyphFont);
    const FT_Size_Metrics& metrics = ft->size->metrics;
    font->m_ascent = static_cast<int>((metrics.ascender + 63) >> 6);
    font->m_lineHeight = RoundedPixels(metrics.height);
    if (font->m_lineHeight <= 0)
        font->m_lineHeight = font->m_ascent + static_cast<int>((-metrics.descender + 63) >> 6);

    std::vector<GlyphBitmap> bitmaps(256);
    FT_UInt indices[256] = {};
    for (int code = 0; code < 256; ++code)
    {
        if (IsControl(code))
            continue;
        // A character the font lacks shows the font's own "missing" glyph.
        indices[code] = FT_Get_Char_Index(ft, static_cast<FT_ULong>(code));
        if (FT_Load_Glyph(ft, indices[code], FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot slot = ft->glyph;
        bitmaps[code] = CoverageOf(slot->bitmap);
        Glyph& glyph = font->m_glyphs[code];
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        glyph.advance = RoundedPixels(slot->advance.x);
        if (outline > 0 && bitmaps[code].width > 0 && bitmaps[code].height > 0)
        {
            bitmaps[code] = WithOutline(bitmaps[code], outline);
            glyph.left -= outline;
            glyph.top += outline;
        }
    }

    const int atlasWidth = AtlasWidthFor(bitmaps);
    std::vector<PixelRect> places;
    const int atlasHeight = PackGlyphs(bitmaps, atlasWidth, places);
    font->m_atlas.reset(new ImageData);
    if (!font->m_atlas->CreateData(atlasWidth, atlasHeight, IF_A8R8G8B8))
    {
        error = "no memory for the glyph atlas";
        return nullptr;
    }
    for (int code = 0; code < 256; ++code)
    {
        const GlyphBitmap& bitmap = bitmaps[code];
        const PixelRect& place = places[code];
        font->m_glyphs[code].atlas = place;
        for (int y = 0; y < place.h; ++y)
        {
            std::uint8_t* row = font->m_atlas->GetPixelAddress(place.x, place.y + y);
            for (int x = 0; x < place.w; ++x)
            {
                const std::size_t at = static_cast<std::size_t>(y) * place.w + x;
                PutAtlasPixel(row + 4 * x, bitmap.coverage[at],
                              bitmap.ring.empty() ? 0 : bitmap.ring[at]);
            }
        }
    }

    if (FT_HAS_KERNING(ft))
    {
        font->m_kerning.assign(256 * 256, 0);
        for (int left = 0; left < 256; ++left)
            for (int right = 0; right < 256; ++right)
            {
                if (IsControl(left) || IsControl(right))
                    continue;
                FT_Vector kern{};
                if (FT_Get_Kerning(ft, indices[left], indices[right], FT_KERNING_DEFAULT, &kern) ==
                    0)
                    font->m_kerning[static_cast<std::size_t>(left) * 256 + right] =
                        static_cast<std::int8_t>(std::clamp(RoundedPixels(kern.x), -127, 127));
            }
    }
    return font;
}

// Leaves m_atlas empty, so a second call returns null.
std::unique_ptr<ImageData> CGlyphFont::TakeAtlas()
{
    return std::move(m_atlas);
}

// The image must keep the atlas's size and layout, since the glyph rectangles are positions in it.
void CGlyphFont::SetImage(std::unique_ptr<CFrameImage> image)
{
    m_image = std::move(image);
}

// Adds kerning and advances just as Layout does. The two must stay in step, or centred and
// right-aligned text would be misplaced.
int CGlyphFont::MeasureWidth(const std::string& text) const
{
    int width = 0;
    int previous = -1;
    for (char ch : text)
    {
        // Where char is signed, codes from 128 up would be negative and index before the table.
        const int code = static_cast<unsigned char>(ch);
        if (previous >= 0)
            width += Kerning(previous, code);
        width += m_glyphs[code].advance;
        // Control codes become the previous code too; their pairs are 0, so no kerning reaches
        // across them.
        previous = code;
    }
    return width;
}
