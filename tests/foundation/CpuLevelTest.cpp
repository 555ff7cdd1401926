// The instruction-set level: what KORVEX_ISA may ask for, and that the
// process runs at it. ctest runs these tests once more at every level (see
// tests/CMakeLists.txt), so FollowsTheVariable sees each of them.

#include "foundation/CpuLevel.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
constexpr CpuLevel Sse2 = CpuLevel::Sse2;
constexpr CpuLevel Avx2 = CpuLevel::Avx2;
constexpr CpuLevel Avx512 = CpuLevel::Avx512;

struct Choice
{
    CpuLevel processor;
    const char* asked;
    CpuLevel level;
    bool valid;
};

// clang-format off
const Choice choices[] = {
    {Avx512, nullptr,  Avx512, true},
    {Avx2,   "",       Avx2,   true},
    {Avx512, "sse2",   Sse2,   true},
    {Avx512, "avx2",   Avx2,   true},
    {Avx512, "avx512", Avx512, true},
    {Avx2,   "sse2",   Sse2,   true},
    {Avx2,   "avx512", Avx2,   true},  // never above the processor
    {Sse2,   "avx2",   Sse2,   true},
    {Avx2,   "AVX2",   Avx2,   false}, // the names are lower case
    {Avx2,   "avx",    Avx2,   false},
    {Avx512, "sse2 ",  Avx512, false},
    {Avx512, "avx512x", Avx512, false},
};
// clang-format on
} // namespace

TEST(CpuLevel, TheVariableLowersTheLevelOnly)
{
    for (const Choice& c : choices)
    {
        SCOPED_TRACE(c.asked ? c.asked : "(unset)");
        bool valid = !c.valid;
        EXPECT_EQ(ChooseCpuLevel(c.processor, c.asked, valid), c.level);
        EXPECT_EQ(valid, c.valid);
    }
}

TEST(CpuLevel, NamesRoundTrip)
{
    for (CpuLevel level : {Sse2, Avx2, Avx512})
    {
        CpuLevel parsed = level == Sse2 ? Avx2 : Sse2;
        ASSERT_TRUE(ParseCpuLevel(GetCpuLevelName(level), parsed));
        EXPECT_EQ(parsed, level);
    }
    CpuLevel untouched = Avx2;
    EXPECT_FALSE(ParseCpuLevel(nullptr, untouched));
    EXPECT_EQ(untouched, Avx2);
}

// The level of this very process, against what its KORVEX_ISA asks for.
TEST(CpuLevel, FollowsTheVariable)
{
    const CpuLevel processor = GetProcessorCpuLevel();
    const char* asked = std::getenv(CpuLevelVariable);
    CpuLevel expected = processor;
    CpuLevel named = processor;
    if (asked != nullptr && ParseCpuLevel(asked, named) && named < processor)
        expected = named;
    EXPECT_EQ(GetCpuLevel(), expected) << "KORVEX_ISA=" << (asked ? asked : "(unset)");
    if (GetCpuLevel() != CpuLevel::Avx512)
    {
        EXPECT_FALSE(CpuHasAvx512Vbmi());
    }
}

// A text that names no level is reported and changes nothing.
TEST(CpuLevel, AWrongNameIsReported)
{
    const ProgramResult run =
        RunProgram({TestProgramPath(), "--gtest_filter=CpuLevel.FollowsTheVariable"},
                   {"KORVEX_ISA=Avx-2", "KORVEX_LOG_STDERR=1"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[Warning]KORVEX_ISA names no instruction-set level (sse2, avx2, "
                              "avx512): running at " +
                              std::string(GetCpuLevelName(GetProcessorCpuLevel()))),
              std::string::npos)
        << run.output;
}
