#pragma once
// The hand-written vector loops of ImageData::ConvertInto, for the pairs that
// the compiler cannot vectorise well by itself: palette lookups and 24-bit
// pixels, whose bytes must be moved across words. Each function takes the
// front of every row of a job, as many pixels as its blocks reach, and
// answers how many pixels of each row it converted; the caller's plain loop
// converts the rest of each row. The code for each instruction-set level
// lives in a file of its own (ImageConvertSse2.cpp, ImageConvertAvx2.cpp,
// ImageConvertAvx512.cpp); the functions here pick the one of the process's
// level (GetCpuLevel) and answer 0 where that level has none.

#include "foundation/CpuLevel.h"
#include "imaging/Palette.h"

#include <cstdint>

namespace ImageConvertWide
{
// One conversion: the source rectangle's first pixel and pitch, the target's,
// the rectangle's size and what the pixel rules need.
struct Job
{
    const std::uint8_t* src;
    int srcPitch;
    std::uint8_t* dst;
    int dstPitch;
    int width;
    int height;
    std::uint32_t k555;
    std::uint32_t k565;
    std::uint32_t k24;
    const std::uint32_t* colours; // work palette of a palette source, as 0x00RRGGBB
    Palette* targetPalette;
};

// What a 32-bit target pixel's fourth byte becomes.
enum class FourthByte
{
    Opaque, // 255
    Kept,   // what the target held (the colour-only rules)
    Keyed,  // 0 where the colour is the key k24, else 255
};

// 8-bit indices through a table of 256 finished 16- or 32-bit pixels.
int IndexRows16Wide(const Job& j, const std::uint16_t* table);
// keepFourthByte: the colour-only rule, else the fourth byte is the table's.
int IndexRows32Wide(const Job& j, const std::uint32_t* table, bool keepFourthByte);
// 24-bit pixels into 32-bit ones, and 32-bit or X1R5G5B5 pixels into 24-bit ones.
int Rows24To32Wide(const Job& j, FourthByte fourth);
int Rows32To24Wide(const Job& j);
int Rows555To24Wide(const Job& j);
// One row of `width` 32-bit pixels at s into 24-bit ones at d.
int Pack24Wide(const std::uint8_t* s, std::uint8_t* d, int width);

#ifdef KORVEX_CPU_LEVELS
int Rows24To32Sse2(const Job& j, FourthByte fourth);
int Pack24Sse2(const std::uint8_t* s, std::uint8_t* d, int width);

int Rows24To32Avx2(const Job& j, FourthByte fourth);
int Pack24Avx2(const std::uint8_t* s, std::uint8_t* d, int width);

int IndexRows16Avx512(const Job& j, const std::uint16_t* table);
int IndexRows32Avx512(const Job& j, const std::uint32_t* table, bool keepFourthByte);
int Rows24To32Avx512(const Job& j, bool keepFourthByte); // needs AVX-512 VBMI
int Rows32To24Avx512(const Job& j);                      // needs AVX-512 VBMI
int Rows555To24Avx512(const Job& j);                     // needs AVX-512 VBMI
#endif
} // namespace ImageConvertWide
