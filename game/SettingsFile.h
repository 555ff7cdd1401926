#pragma once
// The player's files in the save folder: "settings.dat" (keys and volumes)
// and "display.cfg" beside it (the window mode), read at start-up and
// written back at exit without ever leaving a half-written file behind.

#include <string>

class CAppSettings;

enum class SettingsFileState
{
    Missing,    // no file (or an empty one): the defaults stand
    Read,       // read; whatever it held whole replaced the defaults
    Unreadable, // there, but it cannot be opened: it must not be overwritten
};

// Resets the settings and takes what the file at path holds.
SettingsFileState ReadSettingsFile(const std::string& path, CAppSettings& settings);

// Writes the settings to a file beside path and renames it over path, so a
// crash or a full disk leaves the old file whole. False, with a log line,
// when the new file could not be put in place.
bool WriteSettingsFile(const std::string& path, const CAppSettings& settings);

// "display.cfg" holds one line, "mode=window" or "mode=fullscreen": the
// window mode the player last chose. It is ours and stays out of
// settings.dat, whose 50 bytes other programs may know. A longer file than
// MaxWindowModeFileBytes is not ours, whatever it starts with.
enum class WindowModeFileState
{
    Missing,    // the player never chose
    Window,     // chose a window
    Fullscreen, // chose full screen
    Damaged,    // anything else (logged): as if the player never chose
    Unreadable, // there, but it cannot be opened: it must not be overwritten
};

constexpr unsigned MaxWindowModeFileBytes = 64;

WindowModeFileState ReadWindowModeFile(const std::string& path);
// Replaces the file as WriteSettingsFile does.
bool WriteWindowModeFile(const std::string& path, bool fullscreen);
