#pragma once
// What makes a test program private to itself, in each system's way
// (posix/TestProcess.cpp, win32/TestProcess.cpp): the folders the engine
// writes per user lie in `folder`, a fresh folder of the program's own, and
// no other test program finds its windows. So tests never touch the user's
// files, and test programs running side by side never see each other.
// main calls it once, before any test. Where the process cannot be made
// private itself, the program runs again in a private one, and the result
// is that run's exit code, for main to end with.

#include <filesystem>
#include <optional>
#include <string>

std::optional<int> MakeTestProcessPrivate(const std::filesystem::path& folder);
// Undoes what cannot simply be left for the system to clear at exit.
void EndPrivateTestProcess();

// The private per-user data folder, which the engine knows as the "AppData"
// shell folder (on Linux $XDG_DATA_HOME).
std::string TestAppDataFolder();

// Sets a variable of this process for the C runtime's getenv and the
// system's GetEnvironmentVariableA alike (on Windows the two keep copies of
// their own); a null value removes it.
void SetTestVariable(const char* name, const char* value);
