#pragma once
// The arithmetic of one pixel, shared by the loops of every instruction-set
// level and the plain code around them: R5G6B5 in and out, channels
// multiplied as 0..255 fractions, straight alpha over the frame.

#include <cstdint>

// An R5G6B5 pixel as 0x00RRGGBB; the bits are repeated into the low ones, so
// white stays 255 and black 0.
inline std::uint32_t Expand565(std::uint16_t pixel)
{
    const std::uint32_t r = (pixel >> 11) & 0x1F;
    const std::uint32_t g = (pixel >> 5) & 0x3F;
    const std::uint32_t b = pixel & 0x1F;
    return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

inline std::uint16_t Pack565(std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return static_cast<std::uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

inline std::uint16_t Pack565(std::uint32_t argb)
{
    return Pack565((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

// a * b / 255, rounded, for channels 0..255.
inline std::uint32_t Mul255(std::uint32_t a, std::uint32_t b)
{
    const std::uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// Each channel of argb, alpha included, multiplied by tint's.
inline std::uint32_t Tinted(std::uint32_t argb, std::uint32_t tint)
{
    return Mul255(argb >> 24, tint >> 24) << 24 |
           Mul255((argb >> 16) & 0xFF, (tint >> 16) & 0xFF) << 16 |
           Mul255((argb >> 8) & 0xFF, (tint >> 8) & 0xFF) << 8 | Mul255(argb & 0xFF, tint & 0xFF);
}

// argb at its alpha over the frame pixel. Exact at both ends, so no pixel
// needs a branch: alpha 255 gives the colour itself, alpha 0 the frame pixel
// unchanged (its bits expanded and packed again are the same bits).
inline std::uint16_t BlendOver(std::uint16_t under, std::uint32_t argb)
{
    const std::uint32_t old = Expand565(under);
    const std::uint32_t a = argb >> 24, rest = 255 - a;
    return Pack565(Mul255((argb >> 16) & 0xFF, a) + Mul255((old >> 16) & 0xFF, rest),
                   Mul255((argb >> 8) & 0xFF, a) + Mul255((old >> 8) & 0xFF, rest),
                   Mul255(argb & 0xFF, a) + Mul255(old & 0xFF, rest));
}
