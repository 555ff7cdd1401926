#pragma once
// One frame's drawing as a list of two primitives, recorded by the renderer's
// drawing calls and carried out by its backend once the frame is complete.
// Positions, clipping and colours are resolved when a command is recorded, so
// the list alone says what the frame looks like: two lists with the same
// fingerprint draw the same picture, and a renderer can skip drawing and
// showing a frame that did not change (an idle menu then costs nothing).

#include "plugins/gfxshared/PixelRect.h"

#include <cstdint>
#include <vector>

class CFrameImage;

struct DrawCommand
{
    enum class Kind : std::uint8_t
    {
        Fill, // `area` in `argb`, blended by its alpha
        Blit, // `source` of `image` stretched onto `target`, tinted by `argb`
    };

    Kind kind = Kind::Fill;
    PixelRect clip{};                   // nothing outside it is touched; inside the frame
    std::uint32_t argb = 0;             // Fill: the colour; Blit: the tint (0xFFFFFFFF none)
    PixelRect area{};                   // Fill
    const CFrameImage* image = nullptr; // Blit
    PixelRect source{};                 // Blit: pixels of the image
    PixelRectF target{};                // Blit: where they land, in frame pixels
};

class CDrawList
{
public:
    // Tint that leaves an image as it is.
    static constexpr std::uint32_t NoTint = 0xFFFFFFFFu;

    CDrawList() { Clear(); }
    void Clear();
    // Commands that cannot touch a pixel (outside the clip, fully
    // transparent, empty) are left out.
    void Fill(const PixelRect& clip, const PixelRect& area, std::uint32_t argb);
    void Blit(const PixelRect& clip, const CFrameImage& image, const PixelRect& source,
              const PixelRectF& target, std::uint32_t tint);

    const std::vector<DrawCommand>& Commands() const { return m_commands; }
    // A hash of every command recorded since Clear, in order.
    std::uint64_t Fingerprint() const { return m_fingerprint; }

private:
    void Add(const DrawCommand& command);
    void Mix(std::uint64_t value);
    void MixRect(const PixelRect& rect);

    std::vector<DrawCommand> m_commands;
    std::uint64_t m_fingerprint;
};
