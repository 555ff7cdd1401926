// The conversions' loops for the x86-64 baseline: 24-bit pixels moved across
// words with SSE2's shifts and masks (SSE2 has no byte shuffle), where the
// compiler's own code moves them a byte at a time. See ImageConvertWide.h.

#include "imaging/ImageConvertWide.h"

#ifdef KORVEX_CPU_LEVELS

#include <emmintrin.h>

#include <cstddef>

namespace ImageConvertWide
{
namespace
{
using u8 = std::uint8_t;

// A block is 4 pixels, 12 bytes on the 24-bit side, but goes through a
// 16-byte load or store. Blocks therefore stop 6 pixels before the end of a
// row, so that their 4 bytes too many stay inside it; the caller's plain loop
// then converts at least 2 pixels, over whatever those bytes held.
int WidePixels(int width)
{
    return width >= 6 ? (width - 2) & ~3 : 0;
}
} // namespace

// Four pixels in 12 bytes: the load's two halves overlap so that each holds
// two of them (bytes 0-5 and 6-11), a shift within each half moves the second
// of each pair to its word.
int Rows24To32Sse2(const Job& j, FourthByte fourth)
{
    const __m128i first = _mm_set_epi32(0, 0xFFFFFF, 0, 0xFFFFFF);
    const __m128i second = _mm_set_epi32(0xFFFFFF, 0, 0xFFFFFF, 0);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i key = _mm_set1_epi32(static_cast<int>(j.k24));
    const int wide = WidePixels(j.width);
    for (int r = 0; r < j.height; ++r)
    {
        const u8* s = j.src + std::ptrdiff_t(r) * j.srcPitch;
        u8* d = j.dst + std::ptrdiff_t(r) * j.dstPitch;
        for (int c = 0; c < wide; c += 4)
        {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 3 * c));
            const __m128i pairs = _mm_unpacklo_epi64(bytes, _mm_srli_si128(bytes, 6));
            const __m128i colours = _mm_or_si128(_mm_and_si128(pairs, first),
                                                 _mm_and_si128(_mm_slli_epi64(pairs, 8), second));
            __m128i top = alpha;
            if (fourth == FourthByte::Kept)
                top = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 4 * c)),
                                    alpha);
            else if (fourth == FourthByte::Keyed)
                top = _mm_andnot_si128(_mm_cmpeq_epi32(colours, key), alpha);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * c), _mm_or_si128(colours, top));
        }
    }
    return wide;
}

// The reverse: a shift within each half of the register closes the gap in
// each pair of pixels, a byte shift the gap between the pairs.
int Pack24Sse2(const u8* s, u8* d, int width)
{
    const __m128i first = _mm_set_epi32(0, 0xFFFFFF, 0, 0xFFFFFF);
    const __m128i second = _mm_set_epi32(0xFFFFFF, 0, 0xFFFFFF, 0);
    const __m128i lowPair = _mm_set_epi32(0, 0, 0xFFFF, -1);
    const __m128i highPair = _mm_set_epi32(0xFFFF, -1, 0, 0);
    const int wide = WidePixels(width);
    for (int c = 0; c < wide; c += 4)
    {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * c));
        const __m128i pairs = _mm_or_si128(_mm_and_si128(pixels, first),
                                           _mm_srli_epi64(_mm_and_si128(pixels, second), 8));
        const __m128i packed = _mm_or_si128(_mm_and_si128(pairs, lowPair),
                                            _mm_srli_si128(_mm_and_si128(pairs, highPair), 2));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 3 * c), packed);
    }
    return wide;
}
} // namespace ImageConvertWide

#endif
