#pragma once
// An image as the plain renderer draws it: its A8R8G8B8 pixels and, for
// each piece of it that is drawn at its own size (a section, a glyph), that
// piece's rows encoded once into spans: the runs of pixels that show, opaque
// or not, with the gaps between them left out, and the opaque ones' pixels
// as R5G6B5. A sprite whose colour key became transparency is then drawn
// span by span: an opaque span is a copy of its R5G6B5 pixels, a gap costs
// nothing, and only spans with pixels between transparent and opaque are
// blended.
//
// A piece is encoded the first time it is drawn and kept with the image (an
// image has a fixed set of sections and glyphs); past MaxKeptPieces pieces,
// further ones are encoded each time they are drawn.
//
// An image never changes once made, except by being built anew; each build
// gets a serial number of its own, so a copy made from an image can tell it
// from any image made later at the same address.

#include "plugins/gfxshared/PixelRect.h"

#include <cstdint>
#include <deque>
#include <vector>

class ImageData;

class CRasterImage
{
public:
    static constexpr std::size_t MaxKeptPieces = 4096;

    struct Span
    {
        std::int32_t start;   // the image column of its first pixel
        std::int32_t count;   // its pixels
        std::int32_t row;     // the piece's row it is on
        bool opaque;          // every pixel's alpha is 255
        std::uint32_t packed; // opaque: where its pixels start in Runs::packed
    };

    // The spans of one piece, row by row.
    struct Runs
    {
        std::vector<Span> spans;
        std::vector<std::uint32_t> rowStart; // the piece's height + 1 indices into spans
        // The opaque spans' pixels as R5G6B5, one after the other: a sprite
        // is read from one short block, as it was encoded.
        std::vector<std::uint16_t> packed;
        bool opaque = false; // every pixel of the piece is opaque
    };

    CRasterImage() = default;
    // An A8R8G8B8 image's pixels.
    explicit CRasterImage(const ImageData& argb);

    // Made anew, width x height pixels (0xAARRGGBB): fillRow(y, row) writes
    // row y. Reuses the memory of what the image held before.
    template <class FillRow> void Build(int width, int height, FillRow fillRow)
    {
        Resize(width, height);
        for (int y = 0; y < height; ++y)
            fillRow(y, m_argb.data() + static_cast<std::size_t>(y) * width);
        Finish();
    }

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    std::uint64_t GetSerial() const { return m_serial; }

    const std::uint32_t* Row(int y) const
    {
        return m_argb.data() + static_cast<std::size_t>(y) * m_width;
    }

    // The runs of the piece (inside the image): kept ones, or, once
    // MaxKeptPieces are kept, encoded into `scratch`.
    const Runs& RunsOf(const PixelRect& piece, Runs& scratch) const;

private:
    void Resize(int width, int height);
    void Finish();
    void Encode(const PixelRect& piece, Runs& runs) const;

    int m_width = 0;
    int m_height = 0;
    std::uint64_t m_serial = 0;
    std::vector<std::uint32_t> m_argb;
    // The kept pieces, found by their place and size (16 bits each) in a
    // table of indices into m_pieces: open addressing, a power of two long.
    struct Slot
    {
        std::uint64_t key;
        const Runs* runs; // null: free
    };
    void Keep(std::uint64_t key, const Runs* runs) const;

    mutable std::deque<Runs> m_pieces; // never moved once made
    mutable std::vector<Slot> m_slots;
};
