// The framework's test program and Windows' console events: Ctrl+C comes to
// the handler on a thread of its own, which closes the window as the close
// button does (a quit message posted there would reach that thread's queue,
// never the loop's), so the shutdown sequence runs in the next frame and the
// program ends normally (AppProgram.h).

#include "tests/framework/AppProgram.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
TEST(AppConsoleEvents, CtrlCClosesTheWindowInTheNextFrame)
{
    ProgramFolder program(AllPlugins());
    const int status = program.Run(
        "KORVEX_TEST_CLOSE_FRAME=100 KORVEX_TEST_SIGNAL_FRAME=3 KORVEX_TEST_SIGNAL=INT");
    std::vector<std::string> journal = program.Journal();
    EXPECT_EQ(status, 0) << program.Stderr();
    for (const char* line : {"state Exit", "gfxd3d Release", "ctrldev Release", "app OnDestroy",
                             "app frames 4", "app Run 0 accelerated"})
        EXPECT_TRUE(Has(journal, line)) << "missing: " << line;
}
} // namespace
