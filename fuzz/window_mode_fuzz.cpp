// Reads arbitrary bytes as "display.cfg", through the same file read the game
// does at start-up, and holds the answer to what the start relies on: a file
// that is there and readable is a window, full screen or damaged, a mode only
// for exactly its line, and writing a mode and reading it back gives it again.

#include "fuzz/FuzzSupport.h"
#include "game/SettingsFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
// The text before the blanks and line breaks an editor may leave; nothing
// for a file too long to be ours.
std::string Trimmed(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > MaxWindowModeFileBytes)
        return {};
    std::string text(reinterpret_cast<const char*>(data), size);
    const std::size_t end = text.find_last_not_of(" \t\r\n");
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 16))
        return 0;
    const std::string path = WriteScratchFile("display.cfg", data, size);
    const WindowModeFileState state = ReadWindowModeFile(path);
    FUZZ_CHECK(state != WindowModeFileState::Missing);
    FUZZ_CHECK(state != WindowModeFileState::Unreadable);
    const std::string text = Trimmed(data, size);
    FUZZ_CHECK((state == WindowModeFileState::Window) == (text == "mode=window"));
    FUZZ_CHECK((state == WindowModeFileState::Fullscreen) == (text == "mode=fullscreen"));

    const bool fullscreen = size % 2 == 1;
    FUZZ_CHECK(WriteWindowModeFile(path, fullscreen));
    FUZZ_CHECK(ReadWindowModeFile(path) ==
               (fullscreen ? WindowModeFileState::Fullscreen : WindowModeFileState::Window));
    return 0;
}
