#pragma once
// The engine configuration "korvex.cfg": an optional XML file in the program
// folder that chooses window or full-screen mode and names the sound and music
// plug-ins. Whatever it does not name falls back to the built-in defaults.
//
//   <KorvexConfig>
//     <2dRenderer Windowed="Yes"/>
//     <Sound>sfxdev</Sound>
//     <Music>tuneplay</Music>
//   </KorvexConfig>

#include "platform/Export.h"

#include <string>

struct EngineConfig
{
    // Only "Yes", exactly, keeps the window; a 2dRenderer element without
    // the attribute asks for full screen. Without the element: a window.
    bool windowed = true;
    // Library file names ("sfxdev.dll"); empty when the file names none.
    std::string soundLibrary;
    std::string musicLibrary;
};

// Reads the file at path. A missing, unreadable or malformed file, or one
// without a KorvexConfig element, gives the defaults (the XML reader logs
// what it disliked). A plug-in name that could reach outside the program
// folder is dropped with a log line: a plug-in is code that runs in the game.
KORVEX_API EngineConfig ReadEngineConfig(const char* path);

// The library file name for a plug-in named in the configuration: the text
// (surrounding blanks ignored) with its extension, from the last ".",
// replaced by ".dll", or ".dll" appended when it has none.
KORVEX_API std::string PluginFileName(const std::string& text);

// Whether the name stays in the program folder: no folder part ('/' or
// '\'), no "..", and no zero byte, after which the loader would see nothing.
KORVEX_API bool IsProgramFolderName(const std::string& name);
