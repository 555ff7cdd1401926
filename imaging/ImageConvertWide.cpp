// Which hand-written loop each level runs. A level without one answers 0,
// and the plain loop of the caller converts the whole row.

#include "imaging/ImageConvertWide.h"

namespace ImageConvertWide
{
int IndexRows16Wide(const Job& j, const std::uint16_t* table)
{
#ifdef KORVEX_CPU_LEVELS
    // Levels compare in order, so a higher level would also take this loop. A width of 100 answers
    // 96, leaving 4 pixels of each row to the caller.
    if (GetCpuLevel() >= CpuLevel::Avx512)
        return IndexRows16Avx512(j, table);
#endif
    return 0;
}

int IndexRows32Wide(const Job& j, const std::uint32_t* table, bool keepFourthByte)
{
#ifdef KORVEX_CPU_LEVELS
    if (GetCpuLevel() >= CpuLevel::Avx512)
        return IndexRows32Avx512(j, table, keepFourthByte);
#endif
    return 0;
}

int Rows24To32Wide(const Job& j, FourthByte fourth)
{
#ifdef KORVEX_CPU_LEVELS
    // The VBMI loop takes only a flag for kept or opaque, so Keyed drops to the loops below, which
    // compare each colour with k24.
    if (fourth != FourthByte::Keyed && CpuHasAvx512Vbmi())
        return Rows24To32Avx512(j, fourth == FourthByte::Kept);
    if (GetCpuLevel() >= CpuLevel::Avx2)
        return Rows24To32Avx2(j, fourth);
    return Rows24To32Sse2(j, fourth);
#endif
    return 0;
}

int Rows32To24Wide(const Job& j)
{
#ifdef KORVEX_CPU_LEVELS
    if (CpuHasAvx512Vbmi())
        return Rows32To24Avx512(j);
#endif
    return 0;
}

int Rows555To24Wide(const Job& j)
{
#ifdef KORVEX_CPU_LEVELS
    // VBMI is asked for by itself because the byte permute that packs the 48 bytes needs it.
    if (CpuHasAvx512Vbmi())
        return Rows555To24Avx512(j);
#endif
    return 0;
}
int Pack24Wide(const std::uint8_t* s, std::uint8_t* d, int width)
{
#ifdef KORVEX_CPU_LEVELS
    // The answer depends on the level: a width of 10 gives 0 here but 8 from the SSE2 loop, so
    // callers must use the returned count.
    if (GetCpuLevel() >= CpuLevel::Avx2)
        return Pack24Avx2(s, d, width);
    return Pack24Sse2(s, d, width);
#endif
    return 0;
}
} // namespace ImageConvertWide
