// ImageData::ConvertInto: one loop per (source format, target format) pair.
// Each loop is a row driver instantiated with the pair's pixel rule, so the
// channel arithmetic sits inline in the inner loop with no per-pixel dispatch;
// the use-key flag picks a separate loop rather than a test per pixel. Pixels
// that a rule leaves "unwritten" are kept with a read-modify-write of the
// whole pixel, which lets the compiler vectorise those loops as well. Each
// loop runs at the process's instruction-set level (see Built below); where
// the compiler does badly, the hand-written loops of ImageConvertWide.h take
// the front of each row.

#include "imaging/ImageData.h"

#include "foundation/CpuLevel.h"
#include "foundation/Log.h"
#include "imaging/ImageConvertWide.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "16- and 32-bit pixels are little-endian words, read in host order");

namespace
{
using namespace ImageConvertWide;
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
// The product fits 16 bits, so the vectoriser can use 16-bit multiplies
// (SSE2 has no 32-bit one).
inline u32 Expand5(u32 c5)
{
    return static_cast<u16>(c5 * 1053) >> 7;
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

// Four colours 0x??RRGGBB as 24-bit pixels: one 64-bit and one 32-bit store
// instead of twelve byte stores.
inline void Store4x24(u8* d, u32 c0, u32 c1, u32 c2, u32 c3)
{
    c2 &= Colour24;
    const std::uint64_t front =
        (c0 & Colour24) | std::uint64_t(c1 & Colour24) << 24 | std::uint64_t(c2) << 48;
    const u32 back = c2 >> 16 | c3 << 8;
    std::memcpy(d, &front, sizeof front);
    std::memcpy(d + 8, &back, sizeof back);
}

// 32-bit colours 0x??RRGGBB (at s) into 24-bit pixels: the level's shuffles
// first, then four at a time.
void PackTo24(const u8* __restrict s, u8* __restrict d, int width)
{
    int c = Pack24Wide(s, d, width);
    for (; c + 4 <= width; c += 4)
        Store4x24(d + 3 * c, Load32(s + 4 * c), Load32(s + 4 * c + 4), Load32(s + 4 * c + 8),
                  Load32(s + 4 * c + 12));
    for (; c < width; ++c)
        Store24(d + 3 * c, Load32(s + 4 * c));
}

// Indices into 24-bit pixels through the table of colours, four at a time
// straight from the lookups.
void IndexRowsTo24(const Job& j, const u32* colours)
{
    const int width = j.width;
    for (int r = 0; r < j.height; ++r)
    {
        const u8* __restrict s = j.src + std::ptrdiff_t(r) * j.srcPitch;
        u8* __restrict d = j.dst + std::ptrdiff_t(r) * j.dstPitch;
        int c = 0;
        for (; c + 4 <= width; c += 4)
            Store4x24(d + 3 * c, colours[s[c]], colours[s[c + 1]], colours[s[c + 2]],
                      colours[s[c + 3]]);
        for (; c < width; ++c)
            Store24(d + 3 * c, colours[s[c]]);
    }
}

// Rows into 24-bit target pixels in two steps, a piece of a row at a time:
// colour(source pixel) gives 0x00RRGGBB for each, in a loop the compiler
// vectorises, then PackTo24 moves the bytes.
template <int SrcBytes, class Colour> void RowsTo24(const Job& j, Colour colour)
{
    constexpr int Piece = 128;
    u32 colours[Piece];
    for (int r = 0; r < j.height; ++r)
    {
        const u8* __restrict s = j.src + std::ptrdiff_t(r) * j.srcPitch;
        u8* __restrict d = j.dst + std::ptrdiff_t(r) * j.dstPitch;
        for (int from = 0; from < j.width; from += Piece)
        {
            const int count = j.width - from < Piece ? j.width - from : Piece;
            for (int c = 0; c < count; ++c)
                colours[c] = colour(s + (from + c) * SrcBytes);
            PackTo24(reinterpret_cast<const u8*>(colours), d + 3 * from, count);
        }
    }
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

// Rows of 8-bit indices through a table of finished target pixels: one
// load of the table per pixel.
template <int DstBytes, class Store, class Value>
void IndexRows(const Job& j, const Value* table, Store store)
{
    Rows<1, DstBytes>(j, [table, store](const u8* s, u8* d) { store(d, table[*s]); });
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

void P8ToA1555Key(const Job& j)
{
    u16 table[256];
    BuildTable(j, 256, table,
               [k = j.k555](u32 c)
               {
                   u32 v = To555(c);
                   return v == k ? v : v | Alpha1;
               });
    IndexRows<2>(RestOfRows(j, IndexRows16Wide(j, table), 1, 2), table, Put16);
}
void P8ToA1555(const Job& j)
{
    // Without a key nothing is transparent.
    u16 table[256];
    BuildTable(j, 256, table, [](u32 c) { return To555(c) | Alpha1; });
    IndexRows<2>(RestOfRows(j, IndexRows16Wide(j, table), 1, 2), table, Put16);
}
void P8ToX1555(const Job& j)
{
    u16 table[256];
    BuildTable(j, 256, table, To555);
    IndexRows<2>(RestOfRows(j, IndexRows16Wide(j, table), 1, 2), table, Put16);
}
void P8To565(const Job& j)
{
    u16 table[256];
    BuildTable(j, 256, table, To565);
    IndexRows<2>(RestOfRows(j, IndexRows16Wide(j, table), 1, 2), table, Put16);
}
void P8To888(const Job& j)
{
    IndexRowsTo24(j, j.colours);
}
void P8ToX888(const Job& j)
{
    IndexRows<4>(RestOfRows(j, IndexRows32Wide(j, j.colours, true), 1, 4), j.colours, PutColour32);
}
void P8ToA888(const Job& j)
{
    u32 table[256];
    BuildTable(j, 256, table, [](u32 c) { return c | Alpha8; });
    IndexRows<4>(RestOfRows(j, IndexRows32Wide(j, table, false), 1, 4), table, Put32);
}

// ---- from IF_P4 and IF_P1 (x and y ignored: always from the top-left corner) ----

template <int Bits> void PackedToP8(const Job& j)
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
template <int Bits, u32 (*Pack)(u32)> void PackedTo16(const Job& j)
{
    constexpr unsigned Entries = 1u << Bits;
    u32 table[Entries];
    BuildTable(j, Entries, table, Pack);
    PackedRows<Bits, 2>(j, table, Put16);
}
template <int Bits> void PackedTo888(const Job& j)
{
    PackedRows<Bits, 3>(j, j.colours, Put24);
}
template <int Bits> void PackedToX888(const Job& j)
{
    constexpr unsigned Entries = 1u << Bits;
    u32 table[Entries];
    BuildTable(j, Entries, table, [](u32 c) { return c | Alpha8; });
    PackedRows<Bits, 4>(j, table, Put32);
}

// ---- from IF_A1R5G5B5 ----

void A1555ToA1555Key(const Job& j)
{
    Rows<2, 2>(j,
               [k = j.k555](const u8* s, u8* d)
               {
                   u32 p = Load16(s);
                   Store16(d, (p & 0x7FFF) == k ? 0 : p | Alpha1);
               });
}
void A1555ToX1555(const Job& j)
{
    Rows<2, 2>(j,
               [k = j.k555](const u8* s, u8* d)
               {
                   u32 p = Load16(s);
                   Store16(d, (p & 0x7FFF) == k ? 0 : p);
               });
}
void A1555To565(const Job& j)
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

void X1555ToA1555(const Job& j)
{
    Rows<2, 2>(j, [](const u8* s, u8* d) { Store16(d, Load16(s) | Alpha1); });
}
void X1555ToA1555Key(const Job& j)
{
    Rows<2, 2>(j,
               [k = j.k555](const u8* s, u8* d)
               {
                   u32 p = Load16(s);
                   Store16(d, (p & 0x7FFF) == k ? p : p | Alpha1);
               });
}
void X1555ToX1555Key(const Job& j)
{
    Rows<2, 2>(j,
               [k = j.k555](const u8* s, u8* d)
               {
                   u32 p = Load16(s);
                   Store16(d, (p & 0x7FFF) == k ? 0 : p);
               });
}
void X1555To565(const Job& j)
{
    Rows<2, 2>(j, [](const u8* s, u8* d) { Store16(d, From555To565(Load16(s))); });
}
void X1555To888(const Job& j)
{
    RowsTo24<2>(RestOfRows(j, Rows555To24Wide(j), 2, 3),
                [](const u8* s) { return From555(Load16(s)); });
}
void X1555ToX888(const Job& j)
{
    Rows<2, 4>(j, [](const u8* s, u8* d) { PutColour32(d, From555(Load16(s))); });
}
void X1555ToA888(const Job& j)
{
    Rows<2, 4>(j, [](const u8* s, u8* d) { Store32(d, From555(Load16(s)) | Alpha8); });
}
// Both 32-bit targets with a key: a key pixel only loses its first byte.
void X1555To32Key(const Job& j)
{
    Rows<2, 4>(j,
               [k = j.k555](const u8* s, u8* d)
               {
                   u32 p = Load16(s);
                   u32 keyed = Load32(d) & 0xFFFFFF00u;
                   Store32(d, p == k ? keyed : From555(p) | Alpha8);
               });
}
void X1555To4444(const Job& j)
{
    Rows<2, 2>(j, [](const u8* s, u8* d) { Store16(d, From555To4444(Load16(s))); });
}

// ---- from IF_R5G6B5 ----

void R565ToX1555(const Job& j)
{
    Rows<2, 2>(j, [](const u8* s, u8* d) { Store16(d, From565To555(Load16(s))); });
}
// A 5-6-5 pixel is opaque: bit 15 set, as every other colour source sets it.
void R565ToA1555(const Job& j)
{
    Rows<2, 2>(j, [](const u8* s, u8* d) { Store16(d, From565To555(Load16(s)) | 0x8000); });
}
void R565ToA1555Key(const Job& j)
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

void R888ToA1555(const Job& j)
{
    Rows24<2>(j,
              [k = j.k555](u32 c, u8* d)
              {
                  u32 v = To555(c);
                  Store16(d, v == k ? v : v | Alpha1);
              });
}
void R888ToX1555(const Job& j)
{
    Rows24<2>(j, [](u32 c, u8* d) { Store16(d, To555(c)); });
}
void R888To565(const Job& j)
{
    Rows24<2>(j, [](u32 c, u8* d) { Store16(d, To565(c)); });
}
void R888ToX888(const Job& j)
{
    Rows24<4>(RestOfRows(j, Rows24To32Wide(j, FourthByte::Opaque), 3, 4),
              [](u32 c, u8* d) { Store32(d, c | Alpha8); });
}
void R888ToA888(const Job& j)
{
    Rows24<4>(RestOfRows(j, Rows24To32Wide(j, FourthByte::Kept), 3, 4),
              [](u32 c, u8* d) { PutColour32(d, c); });
}
void R888ToA888Key(const Job& j)
{
    Rows24<4>(RestOfRows(j, Rows24To32Wide(j, FourthByte::Keyed), 3, 4),
              [k = j.k24](u32 c, u8* d) { Store32(d, c == k ? c : c | Alpha8); });
}

// ---- from IF_X8R8G8B8 and IF_A8R8G8B8 ----

void C32ToA1555(const Job& j)
{
    Rows<4, 2>(j, [](const u8* s, u8* d) { Store16(d, To555(Load32(s))); });
}
void C32ToA1555Key(const Job& j)
{
    Rows<4, 2>(j,
               [k = j.k24](const u8* s, u8* d)
               {
                   u32 p = Load32(s);
                   u32 v = To555(p);
                   Store16(d, (p & Colour24) == k ? v : v | Alpha1);
               });
}
void C32ToX1555(const Job& j)
{
    Rows<4, 2>(j, [](const u8* s, u8* d) { Store16(d, To555(Load32(s))); });
}
void C32To565(const Job& j)
{
    Rows<4, 2>(j, [](const u8* s, u8* d) { Store16(d, To565(Load32(s))); });
}
void C32To888(const Job& j)
{
    const Job rest = RestOfRows(j, Rows32To24Wide(j), 4, 3);
    for (int r = 0; r < rest.height; ++r)
        PackTo24(rest.src + std::ptrdiff_t(r) * rest.srcPitch,
                 rest.dst + std::ptrdiff_t(r) * rest.dstPitch, rest.width);
}
void X888ToA888(const Job& j)
{
    Rows<4, 4>(j, [](const u8* s, u8* d) { Store32(d, Load32(s) | Alpha8); });
}
// The fourth byte of IF_X8R8G8B8 is unused, not alpha: every pixel but the key is opaque.
void X888ToA888Key(const Job& j)
{
    Rows<4, 4>(j,
               [k = j.k24](const u8* s, u8* d)
               {
                   u32 c = Load32(s) & Colour24;
                   Store32(d, c == k ? c : c | Alpha8);
               });
}
void A888ToA888Key(const Job& j)
{
    Rows<4, 4>(j,
               [k = j.k24](const u8* s, u8* d)
               {
                   u32 p = Load32(s);
                   Store32(d, (p & Colour24) == k ? p & Colour24 : p);
               });
}
void X888ToA8(const Job& j)
{
    Rows<4, 1>(j, [](const u8*, u8* d) { *d = 255; });
}
void X888ToA8Key(const Job& j)
{
    Rows<4, 1>(j, [k = j.k24](const u8* s, u8* d) { *d = (Load32(s) & Colour24) == k ? 0 : 255; });
}
void A888ToA8(const Job& j)
{
    Rows<4, 1>(j, [](const u8* s, u8* d) { *d = s[3]; });
}
void A888ToA8Key(const Job& j)
{
    Rows<4, 1>(j,
               [k = j.k24](const u8* s, u8* d)
               {
                   u32 p = Load32(s);
                   *d = (p & Colour24) == k ? 0 : static_cast<u8>(p >> 24);
               });
}
void X888To4444(const Job& j)
{
    Rows<4, 2>(j, [](const u8* s, u8* d) { Store16(d, 0xF000 | To444(Load32(s))); });
}
void X888To4444Key(const Job& j)
{
    Rows<4, 2>(j,
               [k = j.k24](const u8* s, u8* d)
               {
                   u32 p = Load32(s);
                   u32 alpha = (p & Colour24) == k ? 0 : 0xF000;
                   Store16(d, alpha | To444(p));
               });
}
void A888To4444(const Job& j)
{
    Rows<4, 2>(j,
               [](const u8* s, u8* d)
               {
                   u32 p = Load32(s);
                   Store16(d, (p >> 16 & 0xF000) | To444(p));
               });
}

// ---- from IF_A8 ----

void A8ToA888(const Job& j)
{
    Rows<1, 4>(j, [](const u8* s, u8* d) { Store32(d, (u32(*s) << 24) + Colour24); });
}
void A8ToX1555(const Job& j)
{
    Rows<1, 2>(j, [](const u8* s, u8* d) { Store16(d, *s != 0 ? 0x7FFF : 0); });
}
void A8To565(const Job& j)
{
    Rows<1, 2>(j, [](const u8* s, u8* d) { Store16(d, *s != 0 ? 0xF81F : 0); });
}

using Loop = void (*)(const Job&);

// Every loop is written once and built twice: as it stands for the x86-64
// baseline (SSE2), and for AVX2, where flatten takes the loop and all it calls
// into one function built with AVX2's instructions, which the compiler then
// vectorises 32 bytes at a time. The AVX-512 level runs the AVX2 builds; the
// loops that gain from AVX-512 (palette lookups, 24-bit shuffles) pick their
// own wide code inside.
struct Built
{
    Loop baseline;
    Loop avx2;
};
#ifdef KORVEX_CPU_LEVELS
template <Loop L> KORVEX_TARGET_AVX2 __attribute__((flatten)) void AtAvx2(const Job& j)
{
    L(j);
}
template <Loop L> constexpr Built Build{L, AtAvx2<L>};
#else
template <Loop L> constexpr Built Build{L, L};
#endif
// A lookup per pixel is built for the baseline alone: for AVX2 the compiler
// turns it into gathers, which are slower than one load per pixel (measured
// 0.50 against 0.31 ms for a million 16-bit pixels on an AMD EPYC). AVX-512's
// permutes do it faster, and the loops pick them themselves (IndexRows*Wide).
template <Loop L> constexpr Built Lookup{L, L};

template <int Bits> const Built* SelectPackedLoop(ImageFormat to)
{
    switch (to)
    {
    case IF_P8:
        return &Build<PackedToP8<Bits>>;
    case IF_X1R5G5B5:
        return &Build<PackedTo16<Bits, To555>>;
    case IF_R5G6B5:
        return &Build<PackedTo16<Bits, To565>>;
    case IF_R8G8B8:
        return &Build<PackedTo888<Bits>>;
    case IF_X8R8G8B8:
        return &Build<PackedToX888<Bits>>;
    default:
        return nullptr;
    }
}

// The loop for a pair, or null when the pair has none. Same format without a
// key is a plain copy and never comes here.
const Built* SelectLoop(ImageFormat from, ImageFormat to, bool useKey)
{
    switch (from)
    {
    case IF_P8:
        switch (to)
        {
        case IF_A1R5G5B5:
            return useKey ? &Lookup<P8ToA1555Key> : &Lookup<P8ToA1555>;
        case IF_X1R5G5B5:
            return &Lookup<P8ToX1555>;
        case IF_R5G6B5:
            return &Lookup<P8To565>;
        case IF_R8G8B8:
            return &Lookup<P8To888>;
        case IF_X8R8G8B8:
            return &Lookup<P8ToX888>;
        case IF_A8R8G8B8:
            return &Lookup<P8ToA888>;
        default:
            return nullptr;
        }
    case IF_A1R5G5B5:
        switch (to)
        {
        case IF_A1R5G5B5:
            return useKey ? &Build<A1555ToA1555Key> : nullptr;
        case IF_X1R5G5B5:
            return &Build<A1555ToX1555>;
        case IF_R5G6B5:
            return &Build<A1555To565>;
        default:
            return nullptr;
        }
    case IF_X1R5G5B5:
        switch (to)
        {
        case IF_A1R5G5B5:
            return useKey ? &Build<X1555ToA1555Key> : &Build<X1555ToA1555>;
        case IF_X1R5G5B5:
            return useKey ? &Build<X1555ToX1555Key> : nullptr;
        case IF_R5G6B5:
            return &Build<X1555To565>;
        case IF_R8G8B8:
            return &Build<X1555To888>;
        case IF_X8R8G8B8:
            return useKey ? &Build<X1555To32Key> : &Build<X1555ToX888>;
        case IF_A8R8G8B8:
            return useKey ? &Build<X1555To32Key> : &Build<X1555ToA888>;
        case IF_A4R4G4B4:
            return &Build<X1555To4444>;
        default:
            return nullptr;
        }
    case IF_R5G6B5:
        switch (to)
        {
        case IF_A1R5G5B5:
            return useKey ? &Build<R565ToA1555Key> : &Build<R565ToA1555>;
        case IF_X1R5G5B5:
            return &Build<R565ToX1555>;
        default:
            return nullptr;
        }
    case IF_R8G8B8:
        switch (to)
        {
        case IF_A1R5G5B5:
            return &Build<R888ToA1555>;
        case IF_X1R5G5B5:
            return &Build<R888ToX1555>;
        case IF_R5G6B5:
            return &Build<R888To565>;
        case IF_X8R8G8B8:
            return &Build<R888ToX888>;
        case IF_A8R8G8B8:
            return useKey ? &Build<R888ToA888Key> : &Build<R888ToA888>;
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
            return useKey ? &Build<C32ToA1555Key> : &Build<C32ToA1555>;
        case IF_X1R5G5B5:
            return &Build<C32ToX1555>;
        case IF_R5G6B5:
            return &Build<C32To565>;
        case IF_R8G8B8:
            return &Build<C32To888>;
        case IF_A8R8G8B8:
            if (alpha)
                return useKey ? &Build<A888ToA888Key> : nullptr;
            return useKey ? &Build<X888ToA888Key> : &Build<X888ToA888>;
        case IF_A8:
            if (alpha)
                return useKey ? &Build<A888ToA8Key> : &Build<A888ToA8>;
            return useKey ? &Build<X888ToA8Key> : &Build<X888ToA8>;
        case IF_A4R4G4B4:
            if (alpha)
                return &Build<A888To4444>;
            return useKey ? &Build<X888To4444Key> : &Build<X888To4444>;
        default:
            return nullptr;
        }
    }
    case IF_A8:
        switch (to)
        {
        case IF_A8R8G8B8:
            return &Build<A8ToA888>;
        case IF_X1R5G5B5:
            return &Build<A8ToX1555>;
        case IF_R5G6B5:
            return &Build<A8To565>;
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
    const Built* loop = nullptr;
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
    (GetCpuLevel() >= CpuLevel::Avx2 ? loop->avx2 : loop->baseline)(job);
    return true;
}
