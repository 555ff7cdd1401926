#pragma once
// The loops the plain renderer spends its time in, over runs of pixels, each
// built for the processor's instruction-set levels (the x86-64 baseline,
// AVX2, AVX-512: foundation/CpuLevel.h) from one source: the compiler
// vectorises each at the width of its level. The process's level is chosen
// once (KORVEX_ISA may lower it); every level gives the same pixels, bit for
// bit.
//
// Colours are 0xAARRGGBB with straight alpha; frame pixels are R5G6B5.

#include "plugins/gfxplain/raster/RasterImage.h"

#include "foundation/CpuLevel.h"

#include <cstdint>

// A piece of an image drawn at its own width, span by span: the piece's row
// rows[i] (or firstRow + i without rows) onto the i-th frame row from `to`
// on, each cut to `width` image columns from `left`, tinted unless tint is
// 0xFFFFFFFF.
struct SpanJob
{
    const CRasterImage& image;
    const CRasterImage::Runs& runs;
    PixelRect piece; // what the runs encode
    const int* rows;
    int firstRow;
    int left, width, height;
    std::uint16_t* to;
    int stride; // frame pixels from one row to the next
    std::uint32_t tint;
};

struct PixelLoops
{
    void (*drawSpans)(const SpanJob& job);
    // Each pixel at its own alpha over the frame (BlendOver of Pixel565.h).
    void (*blendOver)(const std::uint32_t* argb, int count, std::uint16_t* to);
    // Each pixel tinted (Tinted), then at its alpha over the frame.
    void (*tintOver)(const std::uint32_t* argb, int count, std::uint32_t tint, std::uint16_t* to);
    // Each pixel tinted into `to`.
    void (*tint)(const std::uint32_t* argb, int count, std::uint32_t tint, std::uint32_t* to);
    // Each pixel's colour as R5G6B5, its alpha dropped.
    void (*pack)(const std::uint32_t* argb, int count, std::uint16_t* to);
    // One colour at its alpha over every pixel.
    void (*fillOver)(std::uint32_t argb, int count, std::uint16_t* to);
    // to[i] = from[indices[i]]: nearest sampling, and spreading a row over a wider one.
    void (*pick)(const std::uint32_t* from, const int* indices, int count, std::uint32_t* to);
    // R5G6B5 as 0xFFRRGGBB (Expand565, opaque).
    void (*expand)(const std::uint16_t* from, int count, std::uint32_t* to);
};

// The loops of the process's level (GetCpuLevel).
const PixelLoops& ChosenPixelLoops();
// The loops of a level; null when this processor lacks it.
const PixelLoops* PixelLoopsAt(CpuLevel level);
