// ambrel --version: the game's and the engine's versions, before anything
// starts (no window, no display needed).

#include "tests/e2e/E2e.h"

#include "framework/Version.h"

#include <gtest/gtest.h>

TEST(Version, AmbrelPrintsTheGameAndTheEngineAndExits)
{
    const ProgramResult run =
        RunProgram({BuildProgramFile("ambrel"), "--version"}, {"DISPLAY", "SDL_VIDEODRIVER"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, std::string("Ambrel 1.0 (Korvex ") + GetKorvexVersion() + ")\n");
}
