/*
 * Settles which vector level the process runs at and keeps the answer. GetCpuLevel runs
 * LevelOfThisProcess once, which reads the variable, gets the probed level from
 * GetProcessorCpuLevel and lets ChooseCpuLevel pick the lower. Both results sit in function-local
 * statics, so changing the variable after the first call has no effect.
 */
#include "foundation/CpuLevel.h"

#include "foundation/Log.h"

#include "platform/Environment.h"

#include <cstring>

namespace
{
struct LevelName
{
    CpuLevel level;
    const char* name;
};

constexpr LevelName levelNames[] = {
    {CpuLevel::Sse2, "sse2"},
    {CpuLevel::Avx2, "avx2"},
    {CpuLevel::Avx512, "avx512"},
};

// The feature checks of libgcc (and compiler-rt) also ask the system whether
// it saves the wider registers (XGETBV), so a level found here can run.
CpuLevel ProbeProcessor()
{
#ifdef KORVEX_CPU_LEVELS
    __builtin_cpu_init();
    const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") &&
                      __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
    const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                        __builtin_cpu_supports("avx512cd") && __builtin_cpu_supports("avx512dq") &&
                        __builtin_cpu_supports("avx512vl");
    // The AVX2 group is required too, because functions built with KORVEX_TARGET_AVX512 may also
    // use AVX2, FMA and BMI instructions.
    if (avx2 && avx512)
        return CpuLevel::Avx512;
    if (avx2)
        return CpuLevel::Avx2;
#endif
    return CpuLevel::Sse2;
}

CpuLevel LevelOfThisProcess()
{
    char asked[16] = {};
    const DWORD length = GetEnvironmentVariableA(CpuLevelVariable, asked, sizeof asked);
    // On success the length excludes the zero byte, so 15 characters still fit; for a longer value
    // the call returns the size it needs, 16 or more, and the buffer is not used.
    const bool set = length > 0 && length < sizeof asked;
    const CpuLevel processor = GetProcessorCpuLevel();
    bool valid = true;
    const CpuLevel level = ChooseCpuLevel(processor, set ? asked : nullptr, valid);
    // An overlong value was passed on as null, which counts as valid, so its length is tested here
    // as well.
    if (!valid || length >= sizeof asked)
        LogWarning("%s names no instruction-set level (sse2, avx2, avx512): running at %s",
                   CpuLevelVariable, GetCpuLevelName(level));
    return level;
}
} // namespace

CpuLevel GetProcessorCpuLevel()
{
    static const CpuLevel processor = ProbeProcessor();
    return processor;
}

CpuLevel GetCpuLevel()
{
    static const CpuLevel level = LevelOfThisProcess();
    return level;
}

bool CpuHasAvx512Vbmi()
{
#ifdef KORVEX_CPU_LEVELS
    // Asking GetCpuLevel first makes a lowered level switch VBMI off too, and guarantees that the
    // probe has already run __builtin_cpu_init.
    static const bool vbmi =
        GetCpuLevel() == CpuLevel::Avx512 && __builtin_cpu_supports("avx512vbmi");
    return vbmi;
#else
    return false;
#endif
}

const char* GetCpuLevelName(CpuLevel level)
{
    for (const LevelName& entry : levelNames)
        if (entry.level == level)
            return entry.name;
    return "sse2";
}

bool ParseCpuLevel(const char* name, CpuLevel& level)
{
    for (const LevelName& entry : levelNames)
        if (name != nullptr && std::strcmp(name, entry.name) == 0)
        {
            level = entry.level;
            return true;
        }
    return false;
}

CpuLevel ChooseCpuLevel(CpuLevel processor, const char* asked, bool& valid)
{
    valid = true;
    if (asked == nullptr || *asked == '\0')
        return processor;
    CpuLevel level = processor;
    valid = ParseCpuLevel(asked, level);
    // Relies on the enumerators being declared from lowest to highest. On an Avx2 processor
    // "avx512" gives Avx2 and "sse2" gives Sse2; an unknown name left level equal to processor.
    return level < processor ? level : processor;
}
