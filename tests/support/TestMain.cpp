// The main of every test program. Each program gets private XDG folders, so
// tests never touch the user's files and parallel test programs never see
// each other's windows, and SDL's dummy drivers unless a test run asks for
// others: no test needs a screen or a sound card.
//
// A run whose KORVEX_ISA asks for a level above the processor's skips every
// test: it would only repeat the processor's own level under another name.

#include "foundation/CpuLevel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
class LevelAskedFor : public testing::Environment
{
public:
    void SetUp() override
    {
        CpuLevel asked = CpuLevel::Sse2;
        const char* name = std::getenv(CpuLevelVariable);
        if (name != nullptr && ParseCpuLevel(name, asked) && asked > GetProcessorCpuLevel())
            GTEST_SKIP() << "the processor has no " << name << " (it has "
                         << GetCpuLevelName(GetProcessorCpuLevel()) << ")";
    }
};
} // namespace

int main(int argc, char** argv)
{
    std::string base = (std::filesystem::temp_directory_path() / "korvex-test-XXXXXX").string();
    if (mkdtemp(base.data()) == nullptr)
        return 2;
    for (const char* name : {"XDG_RUNTIME_DIR", "XDG_DATA_HOME"})
    {
        std::filesystem::path dir = std::filesystem::path(base) / name;
        std::filesystem::create_directories(dir);
        setenv(name, dir.c_str(), 1);
    }

    // Set here rather than by ctest, whose discovered tests take one
    // variable only, so that a test program run by hand behaves the same.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new LevelAskedFor);
    int result = RUN_ALL_TESTS();

    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
    return result;
}
