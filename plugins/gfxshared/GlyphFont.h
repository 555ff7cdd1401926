#pragma once
// A font rasterised once, with FreeType, for the 256 codes of Latin-1 (the
// engine's texts are ISO 8859-1, whose codes are the first 256 of Unicode):
// an atlas image, white with each glyph's coverage as alpha, and what it takes
// to set a line of text with it. Both renderers draw text as tinted pieces of
// the atlas, so their text looks the same.
//
// A font may have a dark outline: each glyph's ink spread by a few pixels all
// round, black in the atlas under the white ink, so a tint colours the ink and
// leaves the ring dark, and text stays legible over any background. The ring
// grows the glyph's bitmap and moves its offsets by as much, so the ink, the
// advances and the line's metrics stay where they are without it.

#include "plugins/gfxshared/FrameImage.h"

#include "plugins/gfxshared/PixelRect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ByteBuffer;
class ImageData;

class CGlyphFont
{
public:
    // Sizes outside this range are refused: the atlas of a larger one would
    // be huge for no use at 640 x 480.
    static constexpr int MaxPixelSize = 256;
    // An outline wider than this would swallow the glyphs at these sizes.
    static constexpr int MaxOutline = 8;

    struct Glyph
    {
        PixelRect atlas{}; // its pixels in the atlas; empty for a blank glyph
        int left = 0;      // from the pen to the bitmap's left edge (its outline's)
        int top = 0;       // from the bitmap's top edge (its outline's) down to the baseline
        int advance = 0;   // how far the pen moves on
    };

    // The font in `file` (anything FreeType opens: TTF, OTF, PCF, ...) at
    // `pixelSize` pixels; a font of fixed sizes uses the one nearest to it.
    // `outline`: the width of the dark ring in pixels, 0 for none. Null, with
    // the reason in `error`, when FreeType cannot use the file or a value is
    // out of range.
    static std::unique_ptr<CGlyphFont> Load(const ByteBuffer& file, int pixelSize, int outline,
                                            std::string& error);
    ~CGlyphFont();

    // The atlas as an A8R8G8B8 image, handed over once so the renderer can
    // make its own image of it (SetImage).
    std::unique_ptr<ImageData> TakeAtlas();
    void SetImage(std::unique_ptr<CFrameImage> image);
    const CFrameImage* GetImage() const { return m_image.get(); }

    int GetAscent() const { return m_ascent; }
    int GetLineHeight() const { return m_lineHeight; }
    // The advance of the whole line, kerning included.
    int MeasureWidth(const std::string& text) const;

    // Sets one line whose pen starts at x and whose top is at y: calls
    // place(glyph, left, top) for every glyph that has pixels.
    template <class Place> void Layout(const std::string& text, int x, int y, Place place) const
    {
        const int baseline = y + m_ascent;
        int pen = x;
        int previous = -1;
        for (char ch : text)
        {
            const int code = static_cast<unsigned char>(ch);
            if (previous >= 0)
                pen += Kerning(previous, code);
            const Glyph& glyph = m_glyphs[code];
            if (glyph.atlas.w > 0)
                place(glyph, pen + glyph.left, baseline - glyph.top);
            pen += glyph.advance;
            previous = code;
        }
    }

private:
    CGlyphFont() = default;
    int Kerning(int left, int right) const
    {
        return m_kerning.empty() ? 0 : m_kerning[static_cast<std::size_t>(left) * 256 + right];
    }

    Glyph m_glyphs[256];
    std::vector<std::int8_t> m_kerning; // 256 x 256, empty when the font has none
    int m_ascent = 0;
    int m_lineHeight = 0;
    std::unique_ptr<ImageData> m_atlas;
    std::unique_ptr<CFrameImage> m_image;
};
