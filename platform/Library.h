#pragma once
/// \file
/// Loading shared libraries (the device plug-ins) by file name.
///
/// Names are Windows-shaped: a trailing ".dll" (any case) stands for ".so", and
/// a name without any extension gets ".so". A name without a folder is looked
/// for in the program folder (the folder of the running executable) and then in
/// the folder of the engine library, and nowhere else: never the current folder
/// or the system's library path. The file name is matched without regard to
/// case, so "TunePlay.dll" finds tuneplay.so. A name with a folder ('/' or '\')
/// is looked for in that folder only, again matching the file name's case loosely.

#include "platform/Export.h"
#include "platform/Win32Types.h"

#include <string>

#if !defined(_WIN32)

/// Cast to the symbol's real type before calling. void() rather than Win32's
/// INT_PTR() because gcc lets exactly this type be cast to any other function
/// type without a -Wcast-function-type warning.
using FARPROC = void (*)();

constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr DWORD ERROR_PROC_NOT_FOUND = 127;
constexpr DWORD ERROR_BAD_EXE_FORMAT = 193;

/// Loading the same file again returns the same handle and counts up; each
/// load needs its FreeLibrary. Null on failure with GetLastError set:
/// ERROR_MOD_NOT_FOUND (no such file) or ERROR_BAD_EXE_FORMAT (the file is no
/// usable library).
HMODULE LoadLibraryA(LPCSTR fileName);
/// Only symbols the library itself defines are found, not those of the
/// libraries it depends on. Null with ERROR_PROC_NOT_FOUND when missing.
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
BOOL FreeLibrary(HMODULE module);

#endif

// Not Win32 calls, on every system:

/// Why the calling thread's last LoadLibraryA or GetProcAddress failed, in
/// words fit for a log line: the files it tried or the loader's complaint.
/// Empty after a success.
KORVEX_API std::string GetLibraryErrorText();

/// What to hand LoadLibraryA for a plug-in's file name so that it is looked
/// for beside the program and nowhere else. Here LoadLibraryA searches so
/// itself, and the name comes back as it is. Windows' own search would also
/// take the system folders and PATH (a "version.dll" of the system instead
/// of a missing plug-in): there a name without a folder becomes the full path
/// of the file of that name in the program folder, else in the engine
/// library's folder, else in the program folder again (which then fails to
/// load); a name with a folder stays as it is.
KORVEX_API std::string ProgramLibraryPath(const char* fileName);
