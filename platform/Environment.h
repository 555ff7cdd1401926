#pragma once
/// \file
/// The process: its environment variables, its command line and its id.

#include "platform/Export.h"
#include "platform/Win32Types.h"

#if !defined(_WIN32)

constexpr DWORD ERROR_ENVVAR_NOT_FOUND = 203;

/// Copies the value with its terminating zero and returns its length. When the
/// buffer is too small it returns the size needed (terminator included) and
/// leaves the buffer alone. 0 for a missing variable (ERROR_ENVVAR_NOT_FOUND)
/// and for an empty one (ERROR_SUCCESS).
DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size);
/// A null value deletes the variable. Names must be non-empty and without '='.
BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value);

/// The program's arguments as one line, quoted the way Windows programs
/// expect (see QuoteCommandLine). Valid for the whole run.
LPSTR GetCommandLineA();

DWORD GetCurrentProcessId();

#endif

/// Whether one of the program's arguments is exactly this text; not a Win32
/// call, for switches that must be known before anything parses the line.
KORVEX_API bool HasProgramArgument(const char* argument);
