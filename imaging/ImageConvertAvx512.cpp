// The conversions' loops for AVX-512: palette lookups through permutes of
// the whole table held in registers, and 24-bit pixels moved with the byte
// permutes of VBMI. See ImageConvertWide.h.

#include "imaging/ImageConvertWide.h"

#ifdef KORVEX_CPU_LEVELS

#include <immintrin.h>

#include <cstddef>

namespace ImageConvertWide
{
namespace
{
using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;

constexpr u32 Alpha8 = 0xFF000000u;
} // namespace

// Indices into 16-bit pixels 32 at a time: the whole table sits in eight
// registers of 32 entries each, four two-register permutes look every index
// up in each quarter of it, and the index's top two bits pick the quarter.
KORVEX_TARGET_AVX512 int IndexRows16Avx512(const Job& j, const u16* table)
{
    __m512i quarter[8];
    for (int k = 0; k < 8; ++k)
        quarter[k] = _mm512_loadu_si512(table + 32 * k);
    const __m512i bit6 = _mm512_set1_epi16(64);
    const __m512i bit7 = _mm512_set1_epi16(128);
    const int wide = j.width & ~31;
    for (int r = 0; r < j.height; ++r)
    {
        const u8* s = j.src + std::ptrdiff_t(r) * j.srcPitch;
        u8* d = j.dst + std::ptrdiff_t(r) * j.dstPitch;
        for (int c = 0; c < wide; c += 32)
        {
            const __m512i index =
                _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + c)));
            const __m512i q0 = _mm512_permutex2var_epi16(quarter[0], index, quarter[1]);
            const __m512i q1 = _mm512_permutex2var_epi16(quarter[2], index, quarter[3]);
            const __m512i q2 = _mm512_permutex2var_epi16(quarter[4], index, quarter[5]);
            const __m512i q3 = _mm512_permutex2var_epi16(quarter[6], index, quarter[7]);
            const __mmask32 upper = _mm512_test_epi16_mask(index, bit6);
            const __mmask32 top = _mm512_test_epi16_mask(index, bit7);
            const __m512i low = _mm512_mask_blend_epi16(upper, q0, q1);
            const __m512i high = _mm512_mask_blend_epi16(upper, q2, q3);
            _mm512_storeu_si512(d + 2 * c, _mm512_mask_blend_epi16(top, low, high));
        }
    }
    return wide;
}

// Indices into 32-bit pixels 16 at a time: the table in sixteen registers,
// eight two-register permutes, and the index's bits 5 to 7 choosing among
// their results. keepFourthByte keeps the target's top byte.
KORVEX_TARGET_AVX512 int IndexRows32Avx512(const Job& j, const u32* table, bool keepFourthByte)
{
    __m512i part[16];
    for (int k = 0; k < 16; ++k)
        part[k] = _mm512_loadu_si512(table + 16 * k);
    const __m512i bit5 = _mm512_set1_epi32(32);
    const __m512i bit6 = _mm512_set1_epi32(64);
    const __m512i bit7 = _mm512_set1_epi32(128);
    const __m512i fourthByte = _mm512_set1_epi32(static_cast<int>(Alpha8));
    const int wide = j.width & ~15;
    for (int r = 0; r < j.height; ++r)
    {
        const u8* s = j.src + std::ptrdiff_t(r) * j.srcPitch;
        u8* d = j.dst + std::ptrdiff_t(r) * j.dstPitch;
        for (int c = 0; c < wide; c += 16)
        {
            const __m512i index = _mm512_maskz_cvtepu8_epi32(
                0xFFFF, _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + c)));
            __m512i found[8];
            for (int k = 0; k < 8; ++k)
                found[k] = _mm512_permutex2var_epi32(part[2 * k], index, part[2 * k + 1]);
            const __mmask16 b5 = _mm512_test_epi32_mask(index, bit5);
            const __mmask16 b6 = _mm512_test_epi32_mask(index, bit6);
            const __mmask16 b7 = _mm512_test_epi32_mask(index, bit7);
            const __m512i low =
                _mm512_mask_blend_epi32(b6, _mm512_mask_blend_epi32(b5, found[0], found[1]),
                                        _mm512_mask_blend_epi32(b5, found[2], found[3]));
            const __m512i high =
                _mm512_mask_blend_epi32(b6, _mm512_mask_blend_epi32(b5, found[4], found[5]),
                                        _mm512_mask_blend_epi32(b5, found[6], found[7]));
            __m512i pixels = _mm512_mask_blend_epi32(b7, low, high);
            if (keepFourthByte)
                pixels = _mm512_or_si512(
                    pixels, _mm512_and_si512(_mm512_loadu_si512(d + 4 * c), fourthByte));
            _mm512_storeu_si512(d + 4 * c, pixels);
        }
    }
    return wide;
}

// 24-bit pixels into 32-bit ones 16 at a time: one byte permute spreads 48
// bytes over 16 pixels. The fourth byte becomes 0xFF, or with keepFourthByte
// stays what the target held (the colour-only rule).
KORVEX_TARGET_AVX512VBMI int Rows24To32Avx512(const Job& j, bool keepFourthByte)
{
    alignas(64) u8 order[64];
    for (int i = 0; i < 64; ++i)
        order[i] = static_cast<u8>(i % 4 == 3 ? 0 : i / 4 * 3 + i % 4);
    const __m512i spread = _mm512_load_si512(order);
    constexpr __mmask64 Colours = 0x7777777777777777ull;
    constexpr __mmask64 Source = (1ull << 48) - 1;
    const __m512i fourthByte = _mm512_set1_epi32(static_cast<int>(Alpha8));
    const int wide = j.width & ~15;
    for (int r = 0; r < j.height; ++r)
    {
        const u8* s = j.src + std::ptrdiff_t(r) * j.srcPitch;
        u8* d = j.dst + std::ptrdiff_t(r) * j.dstPitch;
        for (int c = 0; c < wide; c += 16)
        {
            const __m512i colours = _mm512_maskz_permutexvar_epi8(
                Colours, spread, _mm512_maskz_loadu_epi8(Source, s + 3 * c));
            const __m512i top = keepFourthByte ? _mm512_loadu_si512(d + 4 * c) : fourthByte;
            _mm512_storeu_si512(d + 4 * c,
                                _mm512_or_si512(colours, _mm512_and_si512(top, fourthByte)));
        }
    }
    return wide;
}

namespace
{
// 32-bit colours (0x??RRGGBB, 16 at a time in `colours`) stored as 48 bytes of
// 24-bit pixels: one byte permute drops every fourth byte.
KORVEX_TARGET_AVX512VBMI inline void Store48(u8* d, __m512i colours)
{
    alignas(64) static const u8 order[64] = {
        0,  1,  2,  4,  5,  6,  8,  9,  10, 12, 13, 14, 16, 17, 18, 20, 21, 22, 24, 25, 26, 28,
        29, 30, 32, 33, 34, 36, 37, 38, 40, 41, 42, 44, 45, 46, 48, 49, 50, 52, 53, 54, 56, 57,
        58, 60, 61, 62, 0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0};
    constexpr __mmask64 Target = (1ull << 48) - 1;
    _mm512_mask_storeu_epi8(
        d, Target, _mm512_maskz_permutexvar_epi8(~__mmask64(0), _mm512_load_si512(order), colours));
}

// The 5-bit channel at `shift` of 16 pixels widened as Expand5 does.
KORVEX_TARGET_AVX512 inline __m512i Widen5(__m512i pixels, int shift, __m512i five, __m512i scale)
{
    const __m512i c5 = _mm512_and_si512(_mm512_maskz_srli_epi32(0xFFFF, pixels, shift), five);
    return _mm512_maskz_srli_epi32(0xFFFF, _mm512_mullo_epi32(c5, scale), 7);
}
} // namespace

// 32-bit pixels into 24-bit ones 16 at a time (AVX-512 VBMI).
KORVEX_TARGET_AVX512VBMI int Rows32To24Avx512(const Job& j)
{
    const int wide = j.width & ~15;
    for (int r = 0; r < j.height; ++r)
    {
        const u8* s = j.src + std::ptrdiff_t(r) * j.srcPitch;
        u8* d = j.dst + std::ptrdiff_t(r) * j.dstPitch;
        for (int c = 0; c < wide; c += 16)
            Store48(d + 3 * c, _mm512_loadu_si512(s + 4 * c));
    }
    return wide;
}

// X1R5G5B5 pixels into 24-bit ones 16 at a time (AVX-512 VBMI): each channel
// widened as From555 does, (c5 * 1053) >> 7.
KORVEX_TARGET_AVX512VBMI int Rows555To24Avx512(const Job& j)
{
    const __m512i five = _mm512_set1_epi32(0x1F);
    const __m512i scale = _mm512_set1_epi32(1053);
    const int wide = j.width & ~15;
    for (int r = 0; r < j.height; ++r)
    {
        const u8* s = j.src + std::ptrdiff_t(r) * j.srcPitch;
        u8* d = j.dst + std::ptrdiff_t(r) * j.dstPitch;
        for (int c = 0; c < wide; c += 16)
        {
            const __m512i p = _mm512_maskz_cvtepu16_epi32(
                0xFFFF, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 2 * c)));
            const __m512i colours = _mm512_or_si512(
                _mm512_or_si512(_mm512_maskz_slli_epi32(0xFFFF, Widen5(p, 10, five, scale), 16),
                                _mm512_maskz_slli_epi32(0xFFFF, Widen5(p, 5, five, scale), 8)),
                Widen5(p, 0, five, scale));
            Store48(d + 3 * c, colours);
        }
    }
    return wide;
}
} // namespace ImageConvertWide

#endif
