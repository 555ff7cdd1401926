// ImageData::ConvertInto: one loop per (source format, target format) pair.
// Each loop is a row driver instantiated with the pair's pixel rule, so the
// channel arithmetic sits inline in the inner loop with no per-pixel dispatch;
// the use-key flag picks a separate loop rather than a test per pixel. Pixels
// that a rule leaves "unwritten" are kept with a read-modify-write of the
// whole pixel, which lets the compiler vectorise those loops as well.

#include "imaging/ImageData.h"

#include "foundation/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#include <immintrin.h>
#define HAVE_WIDE_LOOKUP 1
#endif

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "16- and 32-bit pixels are little-endian words, read in host order");

// On x86-64 each loop is also built for AVX2 and picked when the processor has
// it; elsewhere the loops are built once for the baseline instruction set, and
// so are they where the picking (an ifunc) is not to be had: outside ELF.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__ELF__)
#define VECTOR_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define VECTOR_LOOP
#endif

namespace
{
using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;

constexpr u32 Alpha8 = 0xFF000000u;
constexpr u32 Alpha1 = 0x8000u;
constexpr u32 Colour24 = 0x00FFFFFFu;

// Unaligned-safe pixel access: a pitch need not keep rows aligned.
inline u32 Load16(const u8* p)
{
    u16 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline u32 Load24(const u8* p)
{
    return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16;
}
inline u32 Load32(const u8* p)
{
    u32 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void Store16(u8* p, u32 v)
{
    u16 w = static_cast<u16>(v);
    std::memcpy(p, &w, sizeof w);
}
inline void Store24(u8* p, u32 c)
{
    p[0] = static_cast<u8>(c);
    p[1] = static_cast<u8>(c >> 8);
    p[2] = static_cast<u8>(c >> 16);
}
inline void Store32(u8* p, u32 v)
{
    std::memcpy(p, &v, sizeof v);
}

// Channel arithmetic on colours 0x00RRGGBB and packed 16-bit pixels.
inline u32 To555(u32 c)
{
    return (c >> 9 & 0x7C00) | (c >> 6 & 0x3E0) | (c >> 3 & 0x1F);
}
inline u32 To565(u32 c)
{
    return (c >> 8 & 0xF800) | (c >> 5 & 0x7E0) | (c >> 3 & 0x1F);
}
inline u32 To444(u32 c)
{
    return (c >> 12 & 0xF00) | (c >> 8 & 0xF0) | (c >> 4 & 0xF);
}
// (c5 * 255) / 31 for every c5 in 0..31, without the division.
inline u32 Expand5(u32 c5)
{
    return (c5 * 1053) >> 7;
}
// (g5 * 63 + 15) / 31 for every g5 in 0..31.
inline u32 Green5To6(u32 g5)
{
    return (g5 * 33) >> 4;
}
inline u32 From555(u32 p)
{
    return Expand5(p >> 10 & 0x1F) << 16 | Expand5(p >> 5 & 0x1F) << 8 | Expand5(p & 0x1F);
}
inline u32 From555To565(u32 p)
{
    return (p << 1 & 0xF800) | Green5To6(p >> 5 & 0x1F) << 5 | (p & 0x1F);
}
inline u32 From565To555(u32 p)
{
    return (p >> 1 & 0x7FE0) | (p & 0x1F);
}
inline u32 From555To4444(u32 p)
{
    return 0xF000 | (p >> 3 & 0xF00) | (p >> 2 & 0xF0) | (p >> 1 & 0xF);
}

struct Job
{
    const u8* src;
    int srcPitch;
    u8* dst;
    int dstPitch;
    int width;
    int height;
    u32 k555;
    u32 k565;
    u32 k24;
    const u32* colours; // work palette of a palette source, as 0x00RRGGBB
    Palette* targetPalette;
};

template <int SrcBytes, int DstBytes, class Pixel>
inline void ConvertRow(const u8* __restrict s, u8* __restrict d, int width, Pixel pixel)
{
    for (int c = 0; c < width; ++c)
        pixel(s + c * SrcBytes, d + c * DstBytes);
}

template <int SrcBytes, int DstBytes, class Pixel> void Rows(const Job& j, Pixel pixel)
{
    for (int r = 0; r < j.height; ++r)
        ConvertRow<SrcBytes, DstBytes>(j.src + std::ptrdiff_t(r) * j.srcPitch,
                                       j.dst + std::ptrdiff_t(r) * j.dstPitch, j.width, pixel);
}

// Rows of 24-bit source pixels, read four at a time as three 32-bit words so
// that no load runs past the row. pixel(colour 0x00RRGGBB, target pixel).
template <int DstBytes, class Pixel> void Rows24(const Job& j, Pixel pixel)
{
    const int width = j.width;
    for (int r = 0; r < j.height; ++r)
    {
        const u8* __restrict s = j.src + std::ptrdiff_t(r) * j.srcPitch;
        u8* __restrict d = j.dst + std::ptrdiff_t(r) * j.dstPitch;
        int c = 0;
        for (; c + 4 <= width; c += 4)
        {
            u32 w0 = Load32(s + 3 * c);
            u32 w1 = Load32(s + 3 * c + 4);
            u32 w2 = Load32(s + 3 * c + 8);
            pixel(w0 & Colour24, d + c * DstBytes);
            pixel((w0 >> 24 | w1 << 8) & Colour24, d + (c + 1) * DstBytes);
            pixel((w1 >> 16 | w2 << 16) & Colour24, d + (c + 2) * DstBytes);
            pixel(w2 >> 8, d + (c + 3) * DstBytes);
        }
        for (; c < width; ++c)
            pixel(Load24(s + 3 * c), d + c * DstBytes);
    }
}

// 24-bit pixels into 32-bit ones 16 at a time where the processor has
// AVX-512 VBMI: one byte permute spreads 48 bytes over 16 pixels. The fourth
// byte becomes 0xFF, or with keepFourthByte stays what the target held (the
// colour-only rule). Gives how many pixels of each row it converted.
#ifdef HAVE_WIDE_LOOKUP
__attribute__((target("avx512vbmi,avx512bw"))) int Rows24To32Avx512(const Job& j,
                                                                    bool keepFourthByte)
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
#endif

#ifdef HAVE_WIDE_LOOKUP
// 32-bit colours (0x??RRGGBB, 16 at a time in `colours`) stored as 48 bytes of
// 24-bit pixels: one byte permute drops every fourth byte.
__attribute__((target("avx512vbmi,avx512bw"))) inline void Store48(u8* d, __m512i colours)
{
    alignas(64) static const u8 order[64] = {
        0,  1,  2,  4,  5,  6,  8,  9,  10, 12, 13, 14, 16, 17, 18, 20, 21, 22, 24, 25, 26, 28,
        29, 30, 32, 33, 34, 36, 37, 38, 40, 41, 42, 44, 45, 46, 48, 49, 50, 52, 53, 54, 56, 57,
        58, 60, 61, 62, 0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0};
    constexpr __mmask64 Target = (1ull << 48) - 1;
    _mm512_mask_storeu_epi8(
        d, Target, _mm512_maskz_permutexvar_epi8(~__mmask64(0), _mm512_load_si512(order), colours));
}

// 32-bit pixels into 24-bit ones 16 at a time (AVX-512 VBMI).
__attribute__((target("avx512vbmi,avx512bw"))) int Rows32To24Avx512(const Job& j)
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

// The 5-bit channel at `shift` of 16 pixels widened as Expand5 does.
__attribute__((target("avx512f"))) inline __m512i Widen5(__m512i pixels, int shift, __m512i five,
                                                         __m512i scale)
{
    const __m512i c5 = _mm512_and_si512(_mm512_maskz_srli_epi32(0xFFFF, pixels, shift), five);
    return _mm512_maskz_srli_epi32(0xFFFF, _mm512_mullo_epi32(c5, scale), 7);
}

// X1R5G5B5 pixels into 24-bit ones 16 at a time (AVX-512 VBMI): each channel
// widened as From555 does, (c5 * 1053) >> 7.
__attribute__((target("avx512vbmi,avx512bw"))) int Rows555To24Avx512(const Job& j)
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
#endif

#ifdef HAVE_WIDE_LOOKUP
// Whether the byte-permute loops above can run here.
bool HasByteShuffles()
{
    return __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512bw");
}
#endif

// How many pixels of each row the wide loops above converted (none where the
// processor lacks AVX-512 VBMI); the caller does the rest.
int Rows32To24Wide(const Job& j)
{
#ifdef HAVE_WIDE_LOOKUP
    if (HasByteShuffles())
        return Rows32To24Avx512(j);
#endif
    return 0;
}
int Rows555To24Wide(const Job& j)
{
#ifdef HAVE_WIDE_LOOKUP
    if (HasByteShuffles())
        return Rows555To24Avx512(j);
#endif
    return 0;
}
int Rows24To32Wide(const Job& j, bool keepFourthByte)
{
#ifdef HAVE_WIDE_LOOKUP
    if (HasByteShuffles())
        return Rows24To32Avx512(j, keepFourthByte);
#endif
    (void)keepFourthByte;
    return 0;
}

// Rows of 8-bit indices through a table of finished target pixels.
template <int DstBytes, class Store, class Value>
void IndexRows(const Job& j, const Value* table, Store store)
{
    Rows<1, DstBytes>(j, [table, store](const u8* s, u8* d) { store(d, table[*s]); });
}

// Rows of 8-bit indices into 16-bit pixels, 32 at a time where the processor
// has AVX-512BW: the whole table sits in eight registers of 32 entries each,
// four two-register permutes look every index up in each quarter of it, and
// the index's top two bits pick the quarter. Gives how many pixels of each
// row it converted; the caller does the rest.
#ifdef HAVE_WIDE_LOOKUP
__attribute__((target("avx512bw"))) int IndexRows16Wide(const Job& j, const u16* table)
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
#endif

#ifdef HAVE_WIDE_LOOKUP
__attribute__((target("avx512f"))) int IndexRows32Avx512(const Job& j, const u32* table,
                                                         bool keepFourthByte)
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
#endif

// Indices into 32-bit pixels 16 at a time where the processor has AVX-512F:
// the table in sixteen registers, eight two-register permutes, and the
// index's bits 5 to 7 choosing among their results. keepFourthByte keeps the
// target's top byte (the colour-only rule). Gives how many pixels of each row
// it converted (none without AVX-512F).
int IndexRows32Wide(const Job& j, const u32* table, bool keepFourthByte)
{
#ifdef HAVE_WIDE_LOOKUP
    if (__builtin_cpu_supports("avx512f"))
        return IndexRows32Avx512(j, table, keepFourthByte);
#endif
    (void)table;
    (void)keepFourthByte;
    return 0;
}

// The job for what is left of each row after its first `done` pixels.
Job RestOfRows(const Job& j, int done, int srcBytes, int dstBytes)
{
    Job rest = j;
    rest.src += std::ptrdiff_t(done) * srcBytes;
    rest.dst += std::ptrdiff_t(done) * dstBytes;
    rest.width -= done;
    return rest;
}

// The rest four at a time: one load of four indices and one 64-bit store
// instead of four of each.
void IndexRows16(const Job& j, const u16* table)
{
    int from = 0;
#ifdef HAVE_WIDE_LOOKUP
    if (__builtin_cpu_supports("avx512bw"))
        from = IndexRows16Wide(j, table);
#endif
    // Locals, not fields of j: the stores below could alias j for all the compiler knows.
    const int width = j.width;
    for (int r = 0; r < j.height; ++r)
    {
        const u8* s = j.src + std::ptrdiff_t(r) * j.srcPitch;
        u8* d = j.dst + std::ptrdiff_t(r) * j.dstPitch;
        int c = from;
        for (; c + 4 <= width; c += 4)
        {
            u32 four = Load32(s + c);
            std::uint64_t v = std::uint64_t(table[four & 0xFF]) |
                              std::uint64_t(table[four >> 8 & 0xFF]) << 16 |
                              std::uint64_t(table[four >> 16 & 0xFF]) << 32 |
                              std::uint64_t(table[four >> 24]) << 48;
            std::memcpy(d + 2 * c, &v, sizeof v);
        }
        for (; c < width; ++c)
            Store16(d + 2 * c, table[s[c]]);
    }
}

// Rows of packed indices (4 or 1 bits, leftmost pixel in the high bits).
// `store` writes a whole target pixel. A picture of some size first renders
// the target pixels of each of the 256 source byte values once; its rows are
// then one copy per source byte.
template <int Bits, int DstBytes, class Store, class Value>
void PackedRows(const Job& j, const Value* table, Store store)
{
    constexpr int PerByte = 8 / Bits;
    constexpr int Span = PerByte * DstBytes;
    constexpr u32 Mask = (1u << Bits) - 1;
    const int width = j.width;
    const bool spans = static_cast<long long>(width) * j.height >= 4096;
    u8 span[256][Span];
    for (int value = 0; spans && value < 256; ++value)
        for (int k = 0; k < PerByte; ++k)
            store(span[value] + k * DstBytes, table[(value >> (8 - Bits - Bits * k)) & Mask]);
    for (int r = 0; r < j.height; ++r)
    {
        const u8* s = j.src + std::ptrdiff_t(r) * j.srcPitch;
        u8* d = j.dst + std::ptrdiff_t(r) * j.dstPitch;
        int c = 0;
        for (; spans && c + PerByte <= width; c += PerByte)
            std::memcpy(d + c * DstBytes, span[s[c / PerByte]], Span);
        for (; c < width; ++c)
        {
            int shift = 8 - Bits - Bits * (c % PerByte);
            store(d + c * DstBytes, table[(s[c / PerByte] >> shift) & Mask]);
        }
    }
}

const auto Put16 = [](u8* d, u32 v) { Store16(d, v); };
const auto Put24 = [](u8* d, u32 v) { Store24(d, v); };
const auto Put32 = [](u8* d, u32 v) { Store32(d, v); };
const auto Put8 = [](u8* d, u32 v) { *d = static_cast<u8>(v); };
// Colour bytes only: the fourth byte of the target keeps what it held.
const auto PutColour32 = [](u8* d, u32 c) { Store32(d, (Load32(d) & Alpha8) | c); };

// ---- from IF_P8 (colours through a 256-entry table) ----

template <class Value, class Make>
void BuildTable(const Job& j, unsigned entries, Value* table, Make make)
{
    for (unsigned i = 0; i < entries; ++i)
        table[i] = static_cast<Value>(make(j.colours[i]));
}

VECTOR_LOOP void P8ToA1555Key(const Job& j)
{
    u16 table[256];
    BuildTable(j, 256, table,
               [k = j.k555](u32 c)
               {
                   u32 v = To555(c);
                   return v == k ? v : v | Alpha1;
               });
    IndexRows16(j, table);
}
VECTOR_LOOP void P8ToA1555(const Job& j)
{
    // Without a key nothing is transparent.
    u16 table[256];
    BuildTable(j, 256, table, [](u32 c) { return To555(c) | Alpha1; });
    IndexRows16(j, table);
}
VECTOR_LOOP void P8ToX1555(const Job& j)
{
    u16 table[256];
    BuildTable(j, 256, table, To555);
    IndexRows16(j, table);
}
VECTOR_LOOP void P8To565(const Job& j)
{
    u16 table[256];
    BuildTable(j, 256, table, To565);
    IndexRows16(j, table);
}
VECTOR_LOOP void P8To888(const Job& j)
{
    IndexRows<3>(j, j.colours, Put24);
}
VECTOR_LOOP void P8ToX888(const Job& j)
{
    IndexRows<4>(RestOfRows(j, IndexRows32Wide(j, j.colours, true), 1, 4), j.colours, PutColour32);
}
VECTOR_LOOP void P8ToA888(const Job& j)
{
    u32 table[256];
    BuildTable(j, 256, table, [](u32 c) { return c | Alpha8; });
    IndexRows<4>(RestOfRows(j, IndexRows32Wide(j, table, false), 1, 4), table, Put32);
}

// ---- from IF_P4 and IF_P1 (x and y ignored: always from the top-left corner) ----

template <int Bits> VECTOR_LOOP void PackedToP8(const Job& j)
{
    constexpr unsigned Entries = 1u << Bits;
    u8 identity[Entries];
    for (unsigned i = 0; i < Entries; ++i)
        identity[i] = static_cast<u8>(i);
    PackedRows<Bits, 1>(j, identity, Put8);
    if (j.targetPalette == nullptr)
        return;
    unsigned count = j.targetPalette->GetCount();
    for (unsigned i = 0; i < Entries && i < count; ++i)
    {
        u32 c = j.colours[i];
        j.targetPalette->SetColor(i, u8(c >> 16), u8(c >> 8), u8(c));
    }
}
template <int Bits, u32 (*Pack)(u32)> VECTOR_LOOP void PackedTo16(const Job& j)
{
    constexpr unsigned Entries = 1u << Bits;
    u32 table[Entries];
    BuildTable(j, Entries, table, Pack);
    PackedRows<Bits, 2>(j, table, Put16);
}
template <int Bits> VECTOR_LOOP void PackedTo888(const Job& j)
{
    PackedRows<Bits, 3>(j, j.colours, Put24);
}
template <int Bits> VECTOR_LOOP void PackedToX888(const Job& j)
{
    constexpr unsigned Entries = 1u << Bits;
    u32 table[Entries];
    BuildTable(j, Entries, table, [](u32 c) { return c | Alpha8; });
    PackedRows<Bits, 4>(j, table, Put32);
}

// ---- from IF_A1R5G5B5 ----

VECTOR_LOOP void A1555ToA1555Key(const Job& j)
{
    Rows<2, 2>(j,
               [k = j.k555](const u8* s, u8* d)
               {
                   u32 p = Load16(s);
                   Store16(d, (p & 0x7FFF) == k ? 0 : p | Alpha1);
               });
}
VECTOR_LOOP void A1555ToX1555(const Job& j)
{
    Rows<2, 2>(j,
               [k = j.k555](const u8* s, u8* d)
               {
                   u32 p = Load16(s);
                   Store16(d, (p & 0x7FFF) == k ? 0 : p);
               });
}
VECTOR_LOOP void A1555To565(const Job& j)
{
    // A transparent pixel (alpha bit clear) or the key becomes black.
    Rows<2, 2>(j,
               [k = j.k555](const u8* s, u8* d)
               {
                   u32 p = Load16(s);
                   bool hidden = (p & Alpha1) == 0 || (p & 0x7FFF) == k;
                   Store16(d, hidden ? 0 : From555To565(p));
               });
}

// ---- from IF_X1R5G5B5 ----

VECTOR_LOOP void X1555ToA1555(const Job& j)
{
    Rows<2, 2>(j, [](const u8* s, u8* d) { Store16(d, Load16(s) | Alpha1); });
}
VECTOR_LOOP void X1555ToA1555Key(const Job& j)
{
    Rows<2, 2>(j,
               [k = j.k555](const u8* s, u8* d)
               {
                   u32 p = Load16(s);
                   Store16(d, (p & 0x7FFF) == k ? p : p | Alpha1);
               });
}
VECTOR_LOOP void X1555ToX1555Key(const Job& j)
{
    Rows<2, 2>(j,
               [k = j.k555](const u8* s, u8* d)
               {
                   u32 p = Load16(s);
                   Store16(d, (p & 0x7FFF) == k ? 0 : p);
               });
}
VECTOR_LOOP void X1555To565(const Job& j)
{
    Rows<2, 2>(j, [](const u8* s, u8* d) { Store16(d, From555To565(Load16(s))); });
}
VECTOR_LOOP void X1555To888(const Job& j)
{
    Rows<2, 3>(RestOfRows(j, Rows555To24Wide(j), 2, 3),
               [](const u8* s, u8* d) { Store24(d, From555(Load16(s))); });
}
VECTOR_LOOP void X1555ToX888(const Job& j)
{
    Rows<2, 4>(j, [](const u8* s, u8* d) { PutColour32(d, From555(Load16(s))); });
}
VECTOR_LOOP void X1555ToA888(const Job& j)
{
    Rows<2, 4>(j, [](const u8* s, u8* d) { Store32(d, From555(Load16(s)) | Alpha8); });
}
// Both 32-bit targets with a key: a key pixel only loses its first byte.
VECTOR_LOOP void X1555To32Key(const Job& j)
{
    Rows<2, 4>(j,
               [k = j.k555](const u8* s, u8* d)
               {
                   u32 p = Load16(s);
                   u32 keyed = Load32(d) & 0xFFFFFF00u;
                   Store32(d, p == k ? keyed : From555(p) | Alpha8);
               });
}
VECTOR_LOOP void X1555To4444(const Job& j)
{
    Rows<2, 2>(j, [](const u8* s, u8* d) { Store16(d, From555To4444(Load16(s))); });
}

// ---- from IF_R5G6B5 ----

VECTOR_LOOP void R565ToX1555(const Job& j)
{
    Rows<2, 2>(j, [](const u8* s, u8* d) { Store16(d, From565To555(Load16(s))); });
}
// A 5-6-5 pixel is opaque: bit 15 set, as every other colour source sets it.
VECTOR_LOOP void R565ToA1555(const Job& j)
{
    Rows<2, 2>(j, [](const u8* s, u8* d) { Store16(d, From565To555(Load16(s)) | 0x8000); });
}
VECTOR_LOOP void R565ToA1555Key(const Job& j)
{
    Rows<2, 2>(j,
               [k = j.k565](const u8* s, u8* d)
               {
                   u32 p = Load16(s);
                   u32 old = Load16(d);
                   Store16(d, p == k ? old : From565To555(p) | 0x8000);
               });
}

// ---- from IF_R8G8B8 ----

VECTOR_LOOP void R888ToA1555(const Job& j)
{
    Rows24<2>(j,
              [k = j.k555](u32 c, u8* d)
              {
                  u32 v = To555(c);
                  Store16(d, v == k ? v : v | Alpha1);
              });
}
VECTOR_LOOP void R888ToX1555(const Job& j)
{
    Rows24<2>(j, [](u32 c, u8* d) { Store16(d, To555(c)); });
}
VECTOR_LOOP void R888To565(const Job& j)
{
    Rows24<2>(j, [](u32 c, u8* d) { Store16(d, To565(c)); });
}
VECTOR_LOOP void R888ToX888(const Job& j)
{
    Rows24<4>(RestOfRows(j, Rows24To32Wide(j, false), 3, 4),
              [](u32 c, u8* d) { Store32(d, c | Alpha8); });
}
VECTOR_LOOP void R888ToA888(const Job& j)
{
    Rows24<4>(RestOfRows(j, Rows24To32Wide(j, true), 3, 4),
              [](u32 c, u8* d) { PutColour32(d, c); });
}
VECTOR_LOOP void R888ToA888Key(const Job& j)
{
    Rows24<4>(j, [k = j.k24](u32 c, u8* d) { Store32(d, c == k ? c : c | Alpha8); });
}

// ---- from IF_X8R8G8B8 and IF_A8R8G8B8 ----

VECTOR_LOOP void C32ToA1555(const Job& j)
{
    Rows<4, 2>(j, [](const u8* s, u8* d) { Store16(d, To555(Load32(s))); });
}
VECTOR_LOOP void C32ToA1555Key(const Job& j)
{
    Rows<4, 2>(j,
               [k = j.k24](const u8* s, u8* d)
               {
                   u32 p = Load32(s);
                   u32 v = To555(p);
                   Store16(d, (p & Colour24) == k ? v : v | Alpha1);
               });
}
VECTOR_LOOP void C32ToX1555(const Job& j)
{
    Rows<4, 2>(j, [](const u8* s, u8* d) { Store16(d, To555(Load32(s))); });
}
VECTOR_LOOP void C32To565(const Job& j)
{
    Rows<4, 2>(j, [](const u8* s, u8* d) { Store16(d, To565(Load32(s))); });
}
VECTOR_LOOP void C32To888(const Job& j)
{
    Rows<4, 3>(RestOfRows(j, Rows32To24Wide(j), 4, 3),
               [](const u8* s, u8* d) { Store24(d, Load32(s)); });
}
VECTOR_LOOP void X888ToA888(const Job& j)
{
    Rows<4, 4>(j, [](const u8* s, u8* d) { Store32(d, Load32(s) | Alpha8); });
}
// The fourth byte of IF_X8R8G8B8 is unused, not alpha: every pixel but the key is opaque.
VECTOR_LOOP void X888ToA888Key(const Job& j)
{
    Rows<4, 4>(j,
               [k = j.k24](const u8* s, u8* d)
               {
                   u32 c = Load32(s) & Colour24;
                   Store32(d, c == k ? c : c | Alpha8);
               });
}
VECTOR_LOOP void A888ToA888Key(const Job& j)
{
    Rows<4, 4>(j,
               [k = j.k24](const u8* s, u8* d)
               {
                   u32 p = Load32(s);
                   Store32(d, (p & Colour24) == k ? p & Colour24 : p);
               });
}
VECTOR_LOOP void X888ToA8(const Job& j)
{
    Rows<4, 1>(j, [](const u8*, u8* d) { *d = 255; });
}
VECTOR_LOOP void X888ToA8Key(const Job& j)
{
    Rows<4, 1>(j, [k = j.k24](const u8* s, u8* d) { *d = (Load32(s) & Colour24) == k ? 0 : 255; });
}
VECTOR_LOOP void A888ToA8(const Job& j)
{
    Rows<4, 1>(j, [](const u8* s, u8* d) { *d = s[3]; });
}
VECTOR_LOOP void A888ToA8Key(const Job& j)
{
    Rows<4, 1>(j,
               [k = j.k24](const u8* s, u8* d)
               {
                   u32 p = Load32(s);
                   *d = (p & Colour24) == k ? 0 : static_cast<u8>(p >> 24);
               });
}
VECTOR_LOOP void X888To4444(const Job& j)
{
    Rows<4, 2>(j, [](const u8* s, u8* d) { Store16(d, 0xF000 | To444(Load32(s))); });
}
VECTOR_LOOP void X888To4444Key(const Job& j)
{
    Rows<4, 2>(j,
               [k = j.k24](const u8* s, u8* d)
               {
                   u32 p = Load32(s);
                   u32 alpha = (p & Colour24) == k ? 0 : 0xF000;
                   Store16(d, alpha | To444(p));
               });
}
VECTOR_LOOP void A888To4444(const Job& j)
{
    Rows<4, 2>(j,
               [](const u8* s, u8* d)
               {
                   u32 p = Load32(s);
                   Store16(d, (p >> 16 & 0xF000) | To444(p));
               });
}

// ---- from IF_A8 ----

VECTOR_LOOP void A8ToA888(const Job& j)
{
    Rows<1, 4>(j, [](const u8* s, u8* d) { Store32(d, (u32(*s) << 24) + Colour24); });
}
VECTOR_LOOP void A8ToX1555(const Job& j)
{
    Rows<1, 2>(j, [](const u8* s, u8* d) { Store16(d, *s != 0 ? 0x7FFF : 0); });
}
VECTOR_LOOP void A8To565(const Job& j)
{
    Rows<1, 2>(j, [](const u8* s, u8* d) { Store16(d, *s != 0 ? 0xF81F : 0); });
}

using Loop = void (*)(const Job&);

template <int Bits> Loop SelectPackedLoop(ImageFormat to)
{
    switch (to)
    {
    case IF_P8:
        return PackedToP8<Bits>;
    case IF_X1R5G5B5:
        return PackedTo16<Bits, To555>;
    case IF_R5G6B5:
        return PackedTo16<Bits, To565>;
    case IF_R8G8B8:
        return PackedTo888<Bits>;
    case IF_X8R8G8B8:
        return PackedToX888<Bits>;
    default:
        return nullptr;
    }
}

// The loop for a pair, or null when the pair has none. Same format without a
// key is a plain copy and never comes here.
Loop SelectLoop(ImageFormat from, ImageFormat to, bool useKey)
{
    switch (from)
    {
    case IF_P8:
        switch (to)
        {
        case IF_A1R5G5B5:
            return useKey ? P8ToA1555Key : P8ToA1555;
        case IF_X1R5G5B5:
            return P8ToX1555;
        case IF_R5G6B5:
            return P8To565;
        case IF_R8G8B8:
            return P8To888;
        case IF_X8R8G8B8:
            return P8ToX888;
        case IF_A8R8G8B8:
            return P8ToA888;
        default:
            return nullptr;
        }
    case IF_A1R5G5B5:
        switch (to)
        {
        case IF_A1R5G5B5:
            return useKey ? A1555ToA1555Key : nullptr;
        case IF_X1R5G5B5:
            return A1555ToX1555;
        case IF_R5G6B5:
            return A1555To565;
        default:
            return nullptr;
        }
    case IF_X1R5G5B5:
        switch (to)
        {
        case IF_A1R5G5B5:
            return useKey ? X1555ToA1555Key : X1555ToA1555;
        case IF_X1R5G5B5:
            return useKey ? X1555ToX1555Key : nullptr;
        case IF_R5G6B5:
            return X1555To565;
        case IF_R8G8B8:
            return X1555To888;
        case IF_X8R8G8B8:
            return useKey ? X1555To32Key : X1555ToX888;
        case IF_A8R8G8B8:
            return useKey ? X1555To32Key : X1555ToA888;
        case IF_A4R4G4B4:
            return X1555To4444;
        default:
            return nullptr;
        }
    case IF_R5G6B5:
        switch (to)
        {
        case IF_A1R5G5B5:
            return useKey ? R565ToA1555Key : R565ToA1555;
        case IF_X1R5G5B5:
            return R565ToX1555;
        default:
            return nullptr;
        }
    case IF_R8G8B8:
        switch (to)
        {
        case IF_A1R5G5B5:
            return R888ToA1555;
        case IF_X1R5G5B5:
            return R888ToX1555;
        case IF_R5G6B5:
            return R888To565;
        case IF_X8R8G8B8:
            return R888ToX888;
        case IF_A8R8G8B8:
            return useKey ? R888ToA888Key : R888ToA888;
        default:
            return nullptr;
        }
    case IF_X8R8G8B8:
    case IF_A8R8G8B8:
    {
        bool alpha = from == IF_A8R8G8B8;
        switch (to)
        {
        case IF_A1R5G5B5:
            return useKey ? C32ToA1555Key : C32ToA1555;
        case IF_X1R5G5B5:
            return C32ToX1555;
        case IF_R5G6B5:
            return C32To565;
        case IF_R8G8B8:
            return C32To888;
        case IF_A8R8G8B8:
            if (alpha)
                return useKey ? A888ToA888Key : nullptr;
            return useKey ? X888ToA888Key : X888ToA888;
        case IF_A8:
            if (alpha)
                return useKey ? A888ToA8Key : A888ToA8;
            return useKey ? X888ToA8Key : X888ToA8;
        case IF_A4R4G4B4:
            if (alpha)
                return A888To4444;
            return useKey ? X888To4444Key : X888To4444;
        default:
            return nullptr;
        }
    }
    case IF_A8:
        switch (to)
        {
        case IF_A8R8G8B8:
            return A8ToA888;
        case IF_X1R5G5B5:
            return A8ToX1555;
        case IF_R5G6B5:
            return A8To565;
        default:
            return nullptr;
        }
    case IF_P4:
        return SelectPackedLoop<4>(to);
    case IF_P1:
        return SelectPackedLoop<1>(to);
    default:
        return nullptr;
    }
}

// The colours a palette source is read through: the source palette's first
// entries, or a grey ramp when it has none. A palette shorter than the format
// needs (one set by hand) leaves the rest black instead of being read past its end.
void MakeWorkPalette(const Palette* palette, unsigned entries, u32* colours)
{
    if (palette == nullptr || palette->GetEntries() == nullptr)
    {
        for (unsigned i = 0; i < entries; ++i)
            colours[i] = i << 16 | i << 8 | i;
        return;
    }
    const u8* rgb = palette->GetEntries();
    unsigned count = palette->GetCount();
    for (unsigned i = 0; i < entries; ++i)
        colours[i] =
            i < count ? u32(rgb[3 * i]) << 16 | u32(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2] : 0;
}

void CopyRows(const u8* src, int srcPitch, u8* dst, int dstPitch, int lineSize, int height)
{
    if (srcPitch == lineSize && dstPitch == lineSize)
    {
        std::memcpy(dst, src, std::size_t(lineSize) * height);
        return;
    }
    for (int r = 0; r < height; ++r)
        std::memcpy(dst + std::ptrdiff_t(r) * dstPitch, src + std::ptrdiff_t(r) * srcPitch,
                    lineSize);
}
} // namespace

bool ImageData::ConvertInto(ImageData* target, bool useKey, unsigned key, int x, int y, int width,
                            int height) const
{
    if (target == nullptr)
    {
        LogMessage("ImageData::ConvertInto no targetdata");
        return false;
    }
    if (width == 0)
        width = m_width;
    if (height == 0)
        height = m_height;

    ImageFormat to = target->m_format;
    bool copy = m_format == to && !useKey;
    Loop loop = nullptr;
    if (!copy)
    {
        loop = SelectLoop(m_format, to, useKey);
        copy = m_format == IF_A8 && to == IF_A8; // re-keying alpha alone changes nothing
        if (loop == nullptr && !copy)
        {
            LogMessage("ImageData::ConvertInto missing conversion code from %d to %d",
                       static_cast<int>(m_format), static_cast<int>(to));
            return false;
        }
    }

    // Packed palette sources are always read from their top-left corner.
    bool fromCorner = !copy && (m_format == IF_P4 || m_format == IF_P1);
    int sx = fromCorner ? 0 : x;
    int sy = fromCorner ? 0 : y;
    bool fits = sx >= 0 && sy >= 0 && width >= 0 && height >= 0 &&
                static_cast<long long>(sx) + width <= m_width &&
                static_cast<long long>(sy) + height <= m_height && width <= target->m_width &&
                height <= target->m_height;
    if (!fits)
    {
        LogMessage("ImageData::ConvertInto rectangle %d,%d %dx%d outside source %dx%d or "
                   "target %dx%d",
                   x, y, width, height, m_width, m_height, target->m_width, target->m_height);
        return false;
    }
    if (width == 0 || height == 0)
        return true;

    const u8* src = fromCorner ? m_data : GetPixelAddress(sx, sy);
    if (copy)
    {
        CopyRows(src, m_pitch, target->m_data, target->m_pitch, LineSizeOf(m_format, width),
                 height);
        return true;
    }

    u32 colours[256];
    Job job{};
    job.src = src;
    job.srcPitch = m_pitch;
    job.dst = target->m_data;
    job.dstPitch = target->m_pitch;
    job.width = width;
    job.height = height;
    job.k555 = (key >> 9 & 0x7C00) | (key >> 6 & 0x3E0) | (key >> 3 & 0x1F);
    job.k565 = (key >> 8 & 0xF800) | (key >> 5 & 0x7E0) | (key >> 3 & 0x1F);
    job.k24 = key & Colour24;
    if (unsigned entries = PaletteSizeOf(m_format))
    {
        MakeWorkPalette(m_palette, entries, colours);
        job.colours = colours;
    }
    if (to == IF_P8)
    {
        if (target->m_palette == nullptr)
            target->m_palette = new Palette();
        job.targetPalette = target->m_palette;
    }
    loop(job);
    return true;
}
