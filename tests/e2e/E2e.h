#pragma once
// What the end-to-end tests share: where the build put the program, a
// program folder per test (screenshots land in it, so tests running side by
// side never see each other's), the settings file as the game writes it, and
// the deadlines. Deadlines are generous: a sanitizer build on a loaded
// two-core machine starts the game and Mesa's software GL in seconds, not
// milliseconds, and a test only waits that long when something is wrong.

#include "tests/support/ChildProcess.h"
#include "tests/support/GameRun.h"
#include "tests/support/XServer.h"

#include "platform/KeyCodes.h"

#include <map>
#include <string>

inline constexpr Deadline StartDeadline = std::chrono::seconds(90);
inline constexpr Deadline ShotDeadline = std::chrono::seconds(30);
inline constexpr Deadline ExitDeadline = std::chrono::seconds(60);

// A file of the build's program folder.
std::string BuildProgramFile(const std::string& name);

// The build's program folder copied into the run's own folder, with the
// files of replacements in place of the build's; its path, empty on failure.
std::string OwnProgramFolder(const GameRun& run,
                             const std::map<std::string, std::string>& replacements = {});

// The path of screenshot n (shot1.tga, ...) in a folder, removed beforehand
// so that a test never reads one of an earlier start.
std::string FreshShotPath(const std::string& folder, int n);

// settings.dat as the game writes it: bindings by action (0 left, 1 right,
// 2 jump, 3 action) as DirectInput key codes, and the volumes.
struct SavedSettings
{
    bool read = false;
    std::size_t size = 0;
    std::map<int, int> bindings;
    int soundVolume = -1;
    int musicVolume = -1;
};
SavedSettings ReadSavedSettings(const std::string& path);

// The X server of the runs under Xvfb: no window manager. openbox now and
// then leaves a window it was asked to map unmapped, and SDL waits for the
// map forever; without one, the window is mapped at once, and xdotool gives
// it the focus.
XServer::Options BareServer();

// The programs the runs under Xvfb need that are not there (Xvfb, xprop,
// xdotool, ImageMagick's import), for a test to skip naming them.
std::string MissingForXvfb();

// The key codes of the default bindings and of the key the tests bind.
inline const std::map<int, int> DefaultBindings = {
    {0, DIK_LEFT}, {1, DIK_RIGHT}, {2, DIK_UP}, {3, DIK_LCONTROL}};
inline constexpr int KeyX = DIK_X;

// Mesa's software GL leaves allocations behind that are not ours, so runs
// that may draw with it do not ask LeakSanitizer (in a sanitizer build).
inline const char* const NoLeakCheck = "ASAN_OPTIONS=detect_leaks=0";
