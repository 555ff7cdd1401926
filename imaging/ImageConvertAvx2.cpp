// The conversions' loops for AVX2: 24-bit pixels moved across words with
// byte shuffles, which the compiler does not find by itself. See
// ImageConvertWide.h.

#include "imaging/ImageConvertWide.h"

#ifdef KORVEX_CPU_LEVELS

#include <immintrin.h>

#include <cstddef>

namespace ImageConvertWide
{
namespace
{
using u8 = std::uint8_t;
using u32 = std::uint32_t;

// A block is 8 pixels, 24 bytes on the 24-bit side, but goes through a
// 32-byte load or store. Blocks therefore stop 11 pixels before the end of a
// row, so that their 8 bytes too many stay inside it; the caller's plain
// loop then converts at least 3 pixels, over whatever those bytes held.
int WidePixels(int width)
{
    return width >= 11 ? (width - 3) & ~7 : 0;
}
} // namespace

// A dword permute gives each half of the register four pixels (12 bytes),
// a byte shuffle spreads them over four words.
KORVEX_TARGET_AVX2 int Rows24To32Avx2(const Job& j, FourthByte fourth)
{
    const __m256i halves = _mm256_setr_epi32(0, 1, 2, 3, 3, 4, 5, 6);
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0,
                                            1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i key = _mm256_set1_epi32(static_cast<int>(j.k24));
    const int wide = WidePixels(j.width);
    for (int r = 0; r < j.height; ++r)
    {
        const u8* s = j.src + std::ptrdiff_t(r) * j.srcPitch;
        u8* d = j.dst + std::ptrdiff_t(r) * j.dstPitch;
        for (int c = 0; c < wide; c += 8)
        {
            const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 3 * c));
            const __m256i colours =
                _mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(bytes, halves), spread);
            __m256i top = alpha;
            if (fourth == FourthByte::Kept)
                top = _mm256_and_si256(
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + 4 * c)), alpha);
            else if (fourth == FourthByte::Keyed)
                top = _mm256_andnot_si256(_mm256_cmpeq_epi32(colours, key), alpha);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 4 * c),
                                _mm256_or_si256(colours, top));
        }
    }
    return wide;
}

// A byte shuffle packs each half's four pixels into its first 12 bytes, a
// dword permute closes the gap between the halves.
KORVEX_TARGET_AVX2 int Pack24Avx2(const u8* s, u8* d, int width)
{
    const __m256i pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0,
                                          1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const __m256i close = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7);
    const int wide = WidePixels(width);
    for (int c = 0; c < wide; c += 8)
    {
        const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 4 * c));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 3 * c),
                            _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(pixels, pack), close));
    }
    return wide;
}
} // namespace ImageConvertWide

#endif
