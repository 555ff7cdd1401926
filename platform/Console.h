#pragma once
/// \file
/// What a console program (such as the log viewer) needs beyond windows:
/// hearing Ctrl+C and termination requests, and knowing whether its output is
/// a terminal.

#include "platform/Export.h"
#include "platform/Win32Types.h"

#include <cstdio>

#if !defined(_WIN32)

constexpr DWORD CTRL_C_EVENT = 0;     // SIGINT
constexpr DWORD CTRL_CLOSE_EVENT = 2; // SIGTERM, SIGHUP

using PHANDLER_ROUTINE = BOOL (*)(DWORD ctrlType);

/// Adds (add TRUE) or removes a handler; the newest handler is asked first and
/// TRUE ends the search. Unlike Windows the handlers run on the main thread
/// from inside GetMessageA or PeekMessageA, so they may post messages (e.g.
/// PostQuitMessage). When every handler answers FALSE the process withdraws
/// its windows from other processes and dies of the signal as usual. Once the
/// last handler is removed the signals do what they do by default again: end
/// the process at once.
BOOL SetConsoleCtrlHandler(PHANDLER_ROUTINE handler, BOOL add);

#endif

/// Whether the stream writes to a terminal (so colours are understood); not a
/// Win32 call.
KORVEX_API bool IsTerminal(std::FILE* stream);
