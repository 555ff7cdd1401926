// The framework's test program and the Linux side of it: SDL video that
// cannot start, and the signals that close the window (AppProgram.h).

#include "tests/framework/AppProgram.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

TEST(AppRun, WindowThatCannotOpenIsExplainedOnStderr)
{
    ProgramFolder program(AllPlugins());
    ASSERT_EQ(program.Run("SDL_VIDEODRIVER=nosuchdriver"), 0);
    std::vector<std::string> journal = program.Journal();
    EXPECT_TRUE(Has(journal, "log CreateWindow failed"));
    EXPECT_FALSE(Has(journal, "gfxd3d GetInterface"));
    std::string error = program.Stderr();
    EXPECT_EQ(error.rfind("The game window could not be opened. ", 0), 0u) << error;
    EXPECT_NE(error.find("nosuchdriver"), std::string::npos) << error;
}

struct SignalCase
{
    const char* name;
    const char* variables;
    int killedBy; // 0: the program ends normally
};

class AppSignals : public testing::TestWithParam<SignalCase>
{
};

TEST_P(AppSignals, FirstSignalClosesTheWindowTheSecondEndsTheProcess)
{
    const SignalCase& test = GetParam();
    ProgramFolder program(AllPlugins());
    int status = program.Run(
        std::string("KORVEX_TEST_CLOSE_FRAME=100 KORVEX_TEST_SIGNAL_FRAME=3 ") + test.variables);
    std::vector<std::string> journal = program.Journal();
    // Through the close button's path: the states, the plug-ins, the window.
    for (const char* line : {"state Exit", "gfxd3d Release", "ctrldev Release", "app OnDestroy"})
        EXPECT_TRUE(Has(journal, line)) << "missing: " << line;
    if (test.killedBy == 0)
    {
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(Has(journal, "app Run 0 accelerated"));
        return;
    }
    // A child that died of a signal ends as 128 + the signal.
    EXPECT_EQ(status, 128 + test.killedBy);
    EXPECT_FALSE(Has(journal, "app Run 0 accelerated"));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, AppSignals,
    testing::Values(
        SignalCase{"Interrupt",   "KORVEX_TEST_SIGNAL=INT",  0},
        SignalCase{"Terminate",   "KORVEX_TEST_SIGNAL=TERM", 0},
        SignalCase{"HangUp",      "KORVEX_TEST_SIGNAL=HUP",  0},
        SignalCase{"SecondWhileShuttingDown",
                   "KORVEX_TEST_SIGNAL=TERM KORVEX_TEST_SIGNAL_IN_DESTROY=INT", SIGINT}),
    [](const testing::TestParamInfo<SignalCase>& item) { return std::string(item.param.name); });
// clang-format on
