// Windows, under wine: the game itself, ambrel.exe with the real ctrldev,
// played with the X server's own keys (xdotool, a program of the machine
// that wine starts). They go through wine's keyboard into DirectInput, the
// way a player's keys go. The renderer is the tests' own
// (tests/fixtures/plugins): it draws nothing, and its screenshot is a short
// text file, which is all F3 needs to show that a key arrived.

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include "platform/Window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
namespace fs = std::filesystem;

// Alt+Space as the keyboard makes it (virtual key and scan code), for the
// window in the foreground.
void PressAltSpace()
{
    const struct
    {
        WORD virtualKey;
        WORD scan;
        DWORD up;
    } strokes[] = {{VK_MENU, 0x38, 0},
                   {VK_SPACE, 0x39, 0},
                   {VK_SPACE, 0x39, KEYEVENTF_KEYUP},
                   {VK_MENU, 0x38, KEYEVENTF_KEYUP}};
    INPUT keys[4] = {};
    for (int i = 0; i < 4; ++i)
    {
        keys[i].type = INPUT_KEYBOARD;
        keys[i].ki.wVk = strokes[i].virtualKey;
        keys[i].ki.wScan = strokes[i].scan;
        keys[i].ki.dwFlags = strokes[i].up;
    }
    EXPECT_EQ(SendInput(4, keys, sizeof(INPUT)), 4u) << GetLastError();
}

// Where wine shows the machine's own shell.
constexpr const char* ShellPath = "Z:\\bin\\sh";

// The machine's path of a file that wine shows at `path`; empty where wine
// does not say (not under wine).
std::string UnixPath(const fs::path& path)
{
    using UnixFileName = char*(CDECL*)(LPCWSTR);
    const auto unixFileName = reinterpret_cast<UnixFileName>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    char* name = unixFileName != nullptr ? unixFileName(path.wstring().c_str()) : nullptr;
    if (name == nullptr)
        return {};
    std::string result = name;
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

class GameInputTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (UnixPath(m_folder.Path()).empty() || !fs::exists(ShellPath))
            GTEST_SKIP() << "this runs under wine, with xdotool for the X server's keys";
        // The program folder, with the tests' renderer where the game looks first.
        fs::copy(KORVEX_PROGRAM_DIR, m_folder.Path(), fs::copy_options::recursive);
        fs::copy_file(fs::path(KORVEX_PLUGIN_PROGRAM_DIR) / "gfxd3d.dll",
                      m_folder.Path() / "gfxd3d.dll", fs::copy_options::overwrite_existing);
        ChildOptions game;
        game.arguments = {(m_folder.Path() / "ambrel.exe").string()};
        ASSERT_TRUE(m_game.Start(game));
    }

    // xdotool with these arguments, to its end, for the game's window
    // (XGAME in the arguments): wine cannot wait for a program of the
    // machine, so a shell marks the end with a file.
    void XKeys(std::string arguments)
    {
        const std::string window = "$(xdotool search --name '^Ambrel$' | head -n 1)";
        for (std::size_t at; (at = arguments.find("XGAME")) != std::string::npos;)
            arguments.replace(at, 5, window);
        const fs::path done = m_folder.Path() / ("keys-" + std::to_string(++m_keyRuns));
        std::string command = std::string(ShellPath) + " -c \"xdotool " + arguments + "; touch '" +
                              UnixPath(done) + "'\"";
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   nullptr, &startup, &process))
            << command;
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        ASSERT_TRUE(WaitUntil([&] { return fs::exists(done); }, std::chrono::seconds(20)))
            << "xdotool " << arguments << " did not end";
    }

    bool ShotAppears(int number, Deadline deadline)
    {
        const fs::path shot = m_folder.Path() / ("shot" + std::to_string(number) + ".tga");
        return WaitUntil([&] { return fs::exists(shot); }, deadline);
    }

    // Presses F3 until a screenshot comes (the first presses may come
    // before the game reads its keys); how many there are then.
    int ScreenshotsOnceTheGameListens()
    {
        int shots = 0;
        WaitUntil(
            [&]
            {
                XKeys("windowfocus --sync XGAME key --window XGAME F3");
                while (ShotAppears(shots + 1, std::chrono::milliseconds(shots == 0 ? 700 : 0)))
                    ++shots;
                return shots > 0;
            },
            std::chrono::seconds(40));
        return shots;
    }

    TempFolder m_folder;
    ChildProcess m_game;
    int m_keyRuns = 0;
};

TEST_F(GameInputTest, XKeysReachTheGameAndAltSpaceHoldsNoMenuOverIt)
{
    const int shots = ScreenshotsOnceTheGameListens();
    ASSERT_GT(shots, 0) << "F3 never reached the game";
    // Alt+Space asks for the window's menu. Open, it would take the keys and
    // hold the game's loop until it closed: two more F3 presses make two
    // more screenshots only without it (a late press of those above makes
    // one at most). Alt+Space is pressed from inside wine: a window manager
    // keeps the X server's Alt+Space for its own menu (openbox does).
    PressAltSpace();
    XKeys("key --window XGAME --delay 150 F3 F3");
    EXPECT_TRUE(ShotAppears(shots + 2, std::chrono::seconds(20)))
        << "the game stood still after Alt+Space";
    // Escape on the title menu leaves the game.
    XKeys("key --window XGAME Escape");
    EXPECT_EQ(m_game.WaitForExit(std::chrono::seconds(30)), 0);
}
} // namespace
