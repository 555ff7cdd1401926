// The main of every test program. Each program gets private XDG folders, so
// tests never touch the user's files and parallel test programs never see
// each other's windows, and SDL's dummy drivers unless a test run asks for
// others: no test needs a screen or a sound card.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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
    int result = RUN_ALL_TESTS();

    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
    return result;
}
