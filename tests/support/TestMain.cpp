// The main of every test program. Each program is made private to itself
// (TestProcess.h: folders of its own for what the engine writes per user,
// windows no other test program finds).
//
// A run whose KORVEX_ISA asks for a level above the processor's skips every
// test: it would only repeat the processor's own level under another name.

#include "foundation/CpuLevel.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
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

// A new folder in the system's temporary folder, or empty when none can be made.
std::filesystem::path MakeFreshFolder()
{
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("korvex-test-" + std::to_string(random()));
        std::error_code error;
        if (std::filesystem::create_directory(folder, error))
        {
            // For this user alone, as mkdtemp makes it.
            std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
            return folder;
        }
    }
    return {};
}
} // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path base = MakeFreshFolder();
    if (base.empty())
        return 2;
    if (const std::optional<int> privateRun = MakeTestProcessPrivate(base))
    {
        std::error_code ignored;
        std::filesystem::remove_all(base, ignored);
        return *privateRun;
    }

    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new LevelAskedFor);
    int result = RUN_ALL_TESTS();

    EndPrivateTestProcess();
    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
    return result;
}
