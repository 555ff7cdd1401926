#pragma once
// "settings.dat" on disk: reading it into the settings record at start-up and
// writing it back at exit without ever leaving a half-written file behind.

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
