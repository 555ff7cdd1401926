#pragma once
// The fixture of the Windows program's runs under wine, driven from this
// side: the zip a player gets (scripts/build-windows writes it; the Windows
// build's ctest names it in KORVEX_WINDOWS_ZIP) unpacked once, an Xvfb of the
// suite's own without a window manager, a wine prefix of its own on it with
// one wineserver for the whole suite, xdotool's real X keys, and the game's
// F3 screenshots read back as on Linux (tests/e2e/Screens.h). The tests of a
// suite share the prefix, so they run one after the other; each starts with
// no settings in the prefix's %APPDATA%.
//
// A test skips where the zip is not named, or wine, Xvfb, xdotool,
// ImageMagick's import, pulseaudio or parec are missing.

#include "tests/e2e/Screens.h"
#include "tests/e2e/XKeys.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WinePrefix.h"
#include "tests/support/XServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The zip of the Windows program, from the environment; empty when unnamed.
std::string WindowsZip();

class WineGame : public testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    // Where the zip was unpacked: the program folder, ambrel.exe in it.
    static std::string ProgramFolder();
    // %APPDATA%\Ozmi Games\Ambrel\settings.dat, seen from this side.
    static std::string SettingsFile();

    // wine with a program of the program folder and its arguments, the
    // environment changed as given, output into the file.
    static ChildOptions WineProgram(const std::vector<std::string>& program,
                                    const std::vector<std::string>& environment,
                                    const std::string& outputFile);

    // Starts ambrel.exe with its log lines copied to its output, and waits
    // until its window has the focus and its title menu is on the screen.
    void StartGame(const std::vector<std::string>& environment);
    // What the game wrote to its output.
    std::string Output() const;
    // F3, and the screenshot it wrote into the program folder.
    Screenshot Shoot();

    XKeys& Keys() { return *s_suite->keys; }

    ChildProcess m_game;
    TempFolder m_folder;
    int m_shots = 0;

private:
    struct Suite
    {
        TempFolder folder;
        std::string problem;
        std::unique_ptr<XServer> server;
        std::unique_ptr<WinePrefix> prefix;
        std::unique_ptr<XKeys> keys;
    };
    static std::string Missing();
    static std::unique_ptr<Suite> s_suite;
};

// tracedock.exe --raw under wine, in the prefix of the game: the log lines
// the game sends it through FindWindowA and WM_COPYDATA, read back.
class WineLogViewer
{
public:
    explicit WineLogViewer(std::string folder) : m_folder(std::move(folder)) {}

    // Starts it and waits until it says it waits for lines (its window is
    // there then).
    bool Start(ChildOptions options, Deadline deadline);
    // Ctrl+C, as in its console: its exit code.
    std::optional<int> Stop();
    std::vector<std::string> Messages() const;
    std::string RawFile() const { return m_folder + "/viewer-raw.bin"; }
    std::string OutputFile() const { return m_folder + "/viewer-output.txt"; }

private:
    std::string m_folder;
    ChildProcess m_process;
};
