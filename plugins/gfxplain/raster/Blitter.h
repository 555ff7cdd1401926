#pragma once
// Software drawing on a 16-bit R5G6B5 frame: filling rectangles, and
// stretching images onto it, tinted, with straight alpha, sampling the
// nearest pixel (the same rule a GPU uses: the pixel whose centre a frame
// pixel's centre maps to).
//
// An image drawn at its own size goes span by span from its encoded rows
// (RasterImage.h). A scaled one is sampled and tinted into a copy the size
// of what it covers, kept while the same image, section, place, scale, tint
// and clip come again frame after frame (the play state's background, scaled
// over the whole frame, then costs a copy of its rows); the copy is made the
// second frame in a row that asks for it, so a piece that changes every
// frame is drawn directly and never pays for a copy. Copies not drawn in a
// frame are let go at its end.

#include "plugins/gfxplain/raster/Frame565.h"
#include "plugins/gfxplain/raster/PixelLoops.h"
#include "plugins/gfxplain/raster/RasterImage.h"
#include "plugins/gfxshared/DrawList.h"

#include <cstdint>
#include <vector>

class CBlitter
{
public:
    // Tint that leaves an image as it is.
    static constexpr std::uint32_t NoTint = 0xFFFFFFFFu;

    explicit CBlitter(const PixelLoops& loops = ChosenPixelLoops()) : m_loops(loops) {}

    void SetFrame(const Frame565& frame) { m_frame = frame; }
    // The frame drawn from a list whose images are CPlainImage: from black,
    // or from the last command that covers the whole frame with opaque
    // pixels (the game's clear, the play state's background), as nothing
    // before it would show.
    void DrawFrame(const CDrawList& list);
    // Around each frame's drawing (DrawFrame does both): what was kept for
    // the frame before and not drawn again goes at FinishFrame.
    void StartFrame();
    void FinishFrame();
    // Lets every kept copy go.
    void Forget();

    // area lies inside the frame.
    void Fill(const PixelRect& area, std::uint32_t argb);
    // The pixels `source` of the image onto `target` (frame pixels, fractions
    // allowed), within clip (inside the frame). Each channel of the image,
    // alpha included, is multiplied by tint's.
    void Blit(const PixelRect& clip, const CRasterImage& image, const PixelRect& source,
              const PixelRectF& target, std::uint32_t tint);

private:
    // What makes a scaled piece the same as one drawn before.
    struct PieceKey
    {
        std::uint64_t image = 0; // the image's serial
        PixelRect source{};
        PixelRectF target{};
        std::uint32_t tint = 0;
        PixelRect clip{};
        bool operator==(const PieceKey& other) const;
    };
    struct ScaledCopy
    {
        PieceKey key;
        bool drawn = false; // in the current frame
        CRasterImage pixels;
    };
    // Where the frame pixels of a scaled piece sample its image.
    struct Sampling
    {
        int x0, y0, width, height;         // the frame pixels covered
        std::int64_t rowPosition, rowStep; // 16.16, rows of the section
    };

    bool CoversFrame(const DrawCommand& command);
    std::uint16_t* FrameAt(int x, int y) const
    {
        return m_frame.pixels + static_cast<std::ptrdiff_t>(y) * m_frame.stride + x;
    }
    void DrawScaled(const CRasterImage& image, const PixelRect& source, const Sampling& sampling,
                    std::uint32_t tint, const PieceKey& key);
    ScaledCopy* FindCopy(const PieceKey& key);
    // A new slot, or null when as many copies as are kept exist already.
    ScaledCopy* NewCopy();

    const PixelLoops& m_loops;
    Frame565 m_frame;
    std::vector<int> m_columns;           // the image column of each covered frame column
    std::vector<int> m_rows;              // the section row of each covered frame row
    std::vector<std::uint32_t> m_tinted;  // one section row, tinted
    std::vector<std::uint32_t> m_sampled; // one covered frame row, sampled
    CRasterImage::Runs m_runs;            // a piece's spans, where its image keeps no more
    std::vector<ScaledCopy> m_copies;
    std::vector<PieceKey> m_askedBefore; // scaled pieces drawn directly in the frame before
    std::vector<PieceKey> m_askedNow;
};
