// Linux: private XDG folders (the save folder below the data folder, the
// published windows in the runtime folder), and SDL's dummy drivers unless
// a test run asks for others: no test needs a screen or a sound card.

#include "tests/support/TestProcess.h"

#include <cstdlib>

std::optional<int> MakeTestProcessPrivate(const std::filesystem::path& folder)
{
    for (const char* name : {"XDG_RUNTIME_DIR", "XDG_DATA_HOME"})
    {
        std::filesystem::path dir = folder / name;
        std::filesystem::create_directories(dir);
        setenv(name, dir.c_str(), 1);
    }
    // Set here rather than by ctest, whose discovered tests take one
    // variable only, so that a test program run by hand behaves the same.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return std::nullopt;
}

void EndPrivateTestProcess() {}

std::string TestAppDataFolder()
{
    const char* folder = std::getenv("XDG_DATA_HOME");
    return folder != nullptr ? folder : "";
}

void SetTestVariable(const char* name, const char* value)
{
    if (value != nullptr)
        setenv(name, value, 1);
    else
        unsetenv(name);
}
