#include "plugins/gfxplain/raster/PixelLoops.h"

#include "plugins/gfxplain/raster/Pixel565.h"

#include <algorithm>
#include <cstring>

// Each loop is written once, as an inline body, and instantiated below in a
// function per level whose target attribute lets the compiler use that
// level's vectors (a body compiled for the baseline may be inlined into a
// function for a higher level, never the other way round). No branch inside
// a loop: BlendOver is exact at alpha 0 and 255, so transparent and opaque
// pixels take the same path as the rest.
#define KORVEX_INLINE inline __attribute__((always_inline))

namespace
{
KORVEX_INLINE void BlendOverLoop(const std::uint32_t* argb, int count, std::uint16_t* to)
{
    for (int i = 0; i < count; ++i)
        to[i] = BlendOver(to[i], argb[i]);
}

KORVEX_INLINE void TintOverLoop(const std::uint32_t* argb, int count, std::uint32_t tint,
                                std::uint16_t* to)
{
    for (int i = 0; i < count; ++i)
        to[i] = BlendOver(to[i], Tinted(argb[i], tint));
}

KORVEX_INLINE void TintLoop(const std::uint32_t* argb, int count, std::uint32_t tint,
                            std::uint32_t* to)
{
    for (int i = 0; i < count; ++i)
        to[i] = Tinted(argb[i], tint);
}

KORVEX_INLINE void PackLoop(const std::uint32_t* argb, int count, std::uint16_t* to)
{
    for (int i = 0; i < count; ++i)
        to[i] = Pack565(argb[i]);
}

KORVEX_INLINE void FillOverLoop(std::uint32_t argb, int count, std::uint16_t* to)
{
    for (int i = 0; i < count; ++i)
        to[i] = BlendOver(to[i], argb);
}

KORVEX_INLINE void PickLoop(const std::uint32_t* from, const int* indices, int count,
                            std::uint32_t* to)
{
    for (int i = 0; i < count; ++i)
        to[i] = from[indices[i]];
}

// Copies a run of pixels in a few moves of a fixed size that may overlap,
// as wide as Chunk (the level's widest vector); a run longer than four
// chunks with memcpy. Most spans of a sprite are a few dozen bytes: no loop
// and no call for them.
template <std::size_t Size>
KORVEX_INLINE void Moves(unsigned char* out, const unsigned char* in, std::size_t bytes,
                         std::size_t count)
{
    // count 2: at both ends; count 4: two from each end.
    for (std::size_t i = 0; i < count / 2; ++i)
        std::memcpy(out + i * Size, in + i * Size, Size);
    for (std::size_t i = count / 2; i > 0; --i)
        std::memcpy(out + bytes - i * Size, in + bytes - i * Size, Size);
}

// Runs of fewer than Size bytes: two moves of the largest power of two that fits.
template <std::size_t Size>
KORVEX_INLINE void CopyShort(unsigned char* out, const unsigned char* in, std::size_t bytes)
{
    if constexpr (Size > 4)
    {
        if (bytes < Size / 2)
            return CopyShort<Size / 2>(out, in, bytes);
        Moves<Size / 2>(out, in, bytes, 2);
    }
    else
    {
        std::memcpy(out, in, 2);
    }
}

template <std::size_t Chunk>
KORVEX_INLINE void CopyPixels(const std::uint16_t* from, int count, std::uint16_t* to)
{
    auto* out = reinterpret_cast<unsigned char*>(to);
    const auto* in = reinterpret_cast<const unsigned char*>(from);
    const std::size_t bytes = sizeof(std::uint16_t) * static_cast<std::size_t>(count);
    if (bytes > 4 * Chunk)
        std::memcpy(out, in, bytes);
    else if (bytes > 2 * Chunk)
        Moves<Chunk>(out, in, bytes, 4);
    else if (bytes >= Chunk)
        Moves<Chunk>(out, in, bytes, 2);
    else
        CopyShort<Chunk>(out, in, bytes);
}

using BlendSpan = void (*)(const std::uint32_t* argb, int count, std::uint16_t* to);
using TintSpan = void (*)(const std::uint32_t* argb, int count, std::uint32_t tint,
                          std::uint16_t* to);

// One span onto the frame row `to` (indexed by image column), cut to
// [left, right) unless Whole. Blending and tinting are calls: inlined, their
// vector loops would leave the copies, the common case, short of registers.
template <std::size_t Chunk, BlendSpan Blend, TintSpan Tint, bool Whole, bool Tinted>
KORVEX_INLINE void DrawSpan(const CRasterImage::Span& span, const std::uint32_t* argb,
                            const std::uint16_t* packed, int left, int right, std::uint32_t tint,
                            std::uint16_t* to)
{
    // packed: the piece's R5G6B5 pixels, from the span's first on.
    int from = span.start, count = span.count;
    if (!Whole)
    {
        count = std::min(from + count, right) - std::max(from, left);
        from = std::max(from, left);
        if (count <= 0)
            return;
    }
    if (Tinted)
        Tint(argb + from, count, tint, to + (from - left));
    else if (span.opaque)
        CopyPixels<Chunk>(packed + (from - span.start), count, to + (from - left));
    else
        Blend(argb + from, count, to + (from - left));
}

// Whole: the job's columns are the piece's own, so no span needs cutting.
// Everything the loops read of the job is held in locals first: the copies'
// stores could alias anything in memory.
template <std::size_t Chunk, BlendSpan Blend, TintSpan Tint, bool Whole, bool Tinted>
KORVEX_INLINE void DrawSpans(const SpanJob& job)
{
    const CRasterImage::Span* const spans = job.runs.spans.data();
    const std::uint32_t* const rowStart = job.runs.rowStart.data();
    const int left = job.left, right = job.left + job.width;
    const std::ptrdiff_t stride = job.stride, imageWidth = job.image.GetWidth();
    const std::uint32_t tint = job.tint;
    const std::uint32_t* const argbTop = job.image.Row(job.piece.y);
    const std::uint16_t* const packed = job.runs.packed.data();
    if (job.rows == nullptr)
    {
        // Rows one after the other: the spans of all of them in one go.
        const int firstRow = job.firstRow;
        std::uint16_t* const to = job.to;
        const CRasterImage::Span* const last = spans + rowStart[firstRow + job.height];
        for (const CRasterImage::Span* span = spans + rowStart[firstRow]; span != last; ++span)
            DrawSpan<Chunk, Blend, Tint, Whole, Tinted>(*span, argbTop + span->row * imageWidth,
                                                        packed + span->packed, left, right, tint,
                                                        to + (span->row - firstRow) * stride);
        return;
    }
    std::uint16_t* to = job.to;
    for (int i = 0; i < job.height; ++i, to += stride)
    {
        const int row = job.rows[i];
        const CRasterImage::Span* const last = spans + rowStart[row + 1];
        for (const CRasterImage::Span* span = spans + rowStart[row]; span != last; ++span)
            DrawSpan<Chunk, Blend, Tint, Whole, Tinted>(
                *span, argbTop + row * imageWidth, packed + span->packed, left, right, tint, to);
    }
}

template <std::size_t Chunk, BlendSpan Blend, TintSpan Tint>
KORVEX_INLINE void DrawSpansLoop(const SpanJob& job)
{
    if (job.tint != 0xFFFFFFFFu)
        DrawSpans<Chunk, Blend, Tint, false, true>(job);
    else if (job.left == job.piece.x && job.width == job.piece.w)
        DrawSpans<Chunk, Blend, Tint, true, false>(job);
    else
        DrawSpans<Chunk, Blend, Tint, false, false>(job);
}

KORVEX_INLINE void ExpandLoop(const std::uint16_t* from, int count, std::uint32_t* to)
{
    for (int i = 0; i < count; ++i)
        to[i] = Expand565(from[i]) | 0xFF000000u;
}

// The loops of one level: functions named after the level, built for it by
// the attribute, and their table.
#define KORVEX_PIXEL_LOOPS(Level, Attribute, Chunk)                                                \
    Attribute __attribute__((noinline)) void BlendOver##Level(const std::uint32_t* argb,           \
                                                              int count, std::uint16_t* to)        \
    {                                                                                              \
        BlendOverLoop(argb, count, to);                                                            \
    }                                                                                              \
    Attribute __attribute__((noinline)) void TintOver##Level(                                      \
        const std::uint32_t* argb, int count, std::uint32_t tint, std::uint16_t* to)               \
    {                                                                                              \
        TintOverLoop(argb, count, tint, to);                                                       \
    }                                                                                              \
    Attribute void DrawSpans##Level(const SpanJob& job)                                            \
    {                                                                                              \
        DrawSpansLoop<Chunk, BlendOver##Level, TintOver##Level>(job);                              \
    }                                                                                              \
    Attribute void Tint##Level(const std::uint32_t* argb, int count, std::uint32_t tint,           \
                               std::uint32_t* to)                                                  \
    {                                                                                              \
        TintLoop(argb, count, tint, to);                                                           \
    }                                                                                              \
    Attribute void Pack##Level(const std::uint32_t* argb, int count, std::uint16_t* to)            \
    {                                                                                              \
        PackLoop(argb, count, to);                                                                 \
    }                                                                                              \
    Attribute void FillOver##Level(std::uint32_t argb, int count, std::uint16_t* to)               \
    {                                                                                              \
        FillOverLoop(argb, count, to);                                                             \
    }                                                                                              \
    Attribute void Pick##Level(const std::uint32_t* from, const int* indices, int count,           \
                               std::uint32_t* to)                                                  \
    {                                                                                              \
        PickLoop(from, indices, count, to);                                                        \
    }                                                                                              \
    Attribute void Expand##Level(const std::uint16_t* from, int count, std::uint32_t* to)          \
    {                                                                                              \
        ExpandLoop(from, count, to);                                                               \
    }                                                                                              \
    const PixelLoops Loops##Level = {DrawSpans##Level, BlendOver##Level, TintOver##Level,          \
                                     Tint##Level,      Pack##Level,      FillOver##Level,          \
                                     Pick##Level,      Expand##Level};

KORVEX_PIXEL_LOOPS(Baseline, , 16)
#if defined(KORVEX_CPU_LEVELS)
KORVEX_PIXEL_LOOPS(Avx2, KORVEX_TARGET_AVX2, 32)
KORVEX_PIXEL_LOOPS(Avx512, KORVEX_TARGET_AVX512, 64)
#endif

#undef KORVEX_PIXEL_LOOPS
#undef KORVEX_INLINE
} // namespace

const PixelLoops* PixelLoopsAt(CpuLevel level)
{
    if (level > GetProcessorCpuLevel())
        return nullptr;
#if defined(KORVEX_CPU_LEVELS)
    if (level == CpuLevel::Avx512)
        return &LoopsAvx512;
    if (level == CpuLevel::Avx2)
        return &LoopsAvx2;
#endif
    return &LoopsBaseline;
}

const PixelLoops& ChosenPixelLoops()
{
    static const PixelLoops& chosen = *PixelLoopsAt(GetCpuLevel());
    return chosen;
}
