#pragma once
/// \file
/// The instruction-set level that the vector loops of the engine and of the
/// plug-ins run at, the same for the whole process: the highest level the
/// processor has (with the system saving its registers), or a lower one that
/// the environment variable KORVEX_ISA names ("sse2", "avx2" or "avx512"), so
/// that one machine can measure and test every level up to its own. A level
/// the processor lacks is never chosen. Read once, on first use.
///
/// A loop is built for a level by the level's target attribute below on its
/// function (and <immintrin.h> for intrinsics), then picked by comparing
/// GetCpuLevel() with the level. No ifunc or target_clones: Windows' PE format
/// has no ifunc, and this code is built for Windows as well.

#include "platform/Export.h"

enum class CpuLevel
{
    Sse2,   // the x86-64 baseline; on other processors plain C++ only
    Avx2,   // AVX2, FMA, BMI1 and BMI2
    Avx512, // AVX-512 F, BW, CD, DQ and VL besides (x86-64-v4)
};

/// The level of this process's loops.
KORVEX_API CpuLevel GetCpuLevel();
/// The highest level the processor and the system support.
KORVEX_API CpuLevel GetProcessorCpuLevel();
/// Whether loops may use the byte permutes of AVX-512 VBMI: at level Avx512
/// only, and where the processor has them (not every AVX-512 processor does).
KORVEX_API bool CpuHasAvx512Vbmi();

/// "sse2", "avx2", "avx512": the names KORVEX_ISA takes.
KORVEX_API const char* GetCpuLevelName(CpuLevel level);
/// The level of a name (lower case, as above); false for any other text.
KORVEX_API bool ParseCpuLevel(const char* name, CpuLevel& level);
/// The level for a processor of level `processor` when KORVEX_ISA holds
/// `asked` (null when unset): the lower of the two. `valid` says whether the
/// text named a level; a text that names none leaves the processor's level.
KORVEX_API CpuLevel ChooseCpuLevel(CpuLevel processor, const char* asked, bool& valid);

constexpr const char* CpuLevelVariable = "KORVEX_ISA";

// The target attributes of the levels, for functions built for one of them.
// KORVEX_CPU_LEVELS is defined where the compiler can build them (GCC and
// clang on x86-64, mingw-w64 included); elsewhere every loop is plain C++.
#if defined(__x86_64__) && defined(__GNUC__)
#define KORVEX_CPU_LEVELS 1
#define KORVEX_TARGET_AVX2 __attribute__((target("avx2,fma,bmi,bmi2")))
#define KORVEX_TARGET_AVX512                                                                       \
    __attribute__((target("avx2,fma,bmi,bmi2,avx512f,avx512bw,avx512cd,avx512dq,avx512vl")))
#define KORVEX_TARGET_AVX512VBMI                                                                   \
    __attribute__((                                                                                \
        target("avx2,fma,bmi,bmi2,avx512f,avx512bw,avx512cd,avx512dq,avx512vl,avx512vbmi")))
#endif
