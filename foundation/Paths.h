#pragma once
/// \file
/// Where the program's own files and the player's files live. Paths are built
/// with the platform's separator; every file call also accepts '\'.

#include "foundation/Log.h"
#include "platform/Export.h"
#include "platform/Files.h"

#include <string>

/// The program's folder followed by the printf-formatted name. The text lives
/// in a static buffer that the next call overwrites: copy it at once. The
/// folder is found on the first call; a program in a "Release" or "Debug"
/// build folder uses the folder above it. Main thread only.
KORVEX_API const char* GetProgramPath(const char* format, ...) KORVEX_PRINTF(1, 2);

/// The folder part of the executable's path, with its separator, and without a
/// trailing "Release" or "Debug" folder (any letter case).
KORVEX_API std::string ProgramFolderOf(const std::string& moduleFileName);

/// The per-user shell folder of that name ("AppData"), or "" when unknown.
KORVEX_API std::string GetShellFolder(const std::string& name);

/// The save folder below the user's application-data folder, set once at start.
KORVEX_API void SetSaveFolderName(const std::string& name);
/// The file in the save folder; with "" the folder itself, ending in a
/// separator. Every separator is the system's own (NativePathSeparator).
KORVEX_API std::string GetAppDataPath(const std::string& file);

class KORVEX_API CWinUtils
{
public:
    /// Makes the folder and every missing folder above it. Logs the first one
    /// that cannot be made and returns false; folders made before stay.
    /// Changes the current folder while it runs.
    static bool CreateSubDir(const std::string& path);
};

/// a, then sep unless a is empty or ends with sep, then b.
KORVEX_API std::string JoinPath(const std::string& a, const std::string& b,
                                char sep = NativePathSeparator);
/// Everything before the last sep; the whole path when there is none.
KORVEX_API std::string DirectoryOf(const std::string& path, char sep = NativePathSeparator);
