/*
 * Prepares and reads what the end-to-end tests need around a game run: the server options, the
 * list of missing programs, a program folder of the test's own, screenshot paths and the saved
 * settings. Failures come back as values, such as an empty path or settings with read still false,
 * so each test decides whether to skip or fail.
 */
#include "tests/e2e/E2e.h"

#include "tests/e2e/Screens.h"
#include "tests/e2e/XKeys.h"

#include <unistd.h>

#include <filesystem>

namespace
{
// Starts at the highest byte and works down, so the bytes 00 F1 give 0xF100. The caller makes sure
// that at + size lies within the bytes.
std::uint32_t Little(const Bytes& bytes, std::size_t at, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | bytes[at + i];
    return value;
}
} // namespace

XServer::Options BareServer()
{
    XServer::Options options;
    options.windowManager = false;
    return options;
}

std::string MissingForXvfb()
{
    std::string missing = XServer::MissingPrograms(false);
    for (const char* program : {XKeys::Program, ScreenGrabProgram})
        if (access(program, X_OK) != 0)
            missing += std::string(missing.empty() ? "" : ", ") + program;
    return missing;
}

std::string BuildProgramFile(const std::string& name)
{
    return std::string(KORVEX_PROGRAM_DIR) + "/" + name;
}

std::string OwnProgramFolder(const GameRun& run,
                             const std::map<std::string, std::string>& replacements)
{
    const std::string folder = run.File("program");
    return MakeProgramFolder(KORVEX_PROGRAM_DIR, "ambrel", folder, replacements) ? folder : "";
}

std::string FreshShotPath(const std::string& folder, int n)
{
    const std::string path = folder + "/shot" + std::to_string(n) + ".tga";
    std::error_code ignored;
    // The error code keeps a failed removal from throwing.
    std::filesystem::remove(path, ignored);
    return path;
}

SavedSettings ReadSavedSettings(const std::string& path)
{
    // A chunk: tag (2 bytes), payload length (4), then N, N pairs of action
    // and binding, the sound volume and the music volume, 4 bytes each.
    SavedSettings settings;
    const Bytes bytes = ReadFileBytes(path);
    settings.size = bytes.size();
    // The 6-byte header and the pair count take 10 bytes, which have to be there before the count
    // is read.
    if (bytes.size() < 10 || Little(bytes, 0, 2) != 0xF100)
        return settings;
    const std::uint32_t pairs = Little(bytes, 6, 4);
    // Header, count and volumes take 18 bytes and each pair 8, so four bindings make 50. An exact
    // match keeps the reads below inside the file.
    if (bytes.size() != 18 + 8 * static_cast<std::size_t>(pairs))
        return settings;
    for (std::uint32_t i = 0; i < pairs; ++i)
        settings.bindings[static_cast<int>(Little(bytes, 10 + 8 * i, 4))] =
            static_cast<int>(Little(bytes, 14 + 8 * i, 4));
    settings.soundVolume = static_cast<int>(Little(bytes, 10 + 8 * pairs, 4));
    settings.musicVolume = static_cast<int>(Little(bytes, 14 + 8 * pairs, 4));
    // Set last, so read is true only when all the fields were filled; size is set even for a
    // rejected file.
    settings.read = true;
    return settings;
}
