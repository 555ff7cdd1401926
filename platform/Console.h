#pragma once
/// \file
/// What a console program (such as the log viewer) needs beyond windows:
/// hearing Ctrl+C and termination requests, and knowing whether its output is
/// a terminal; and telling the user of any program what went wrong.

#include "platform/Export.h"
#include "platform/Win32Types.h"

#include <cstdio>
#include <string>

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

// Not Win32 calls, on every system:

/// Whether the stream writes to a terminal (so colours are understood).
KORVEX_API bool IsTerminal(std::FILE* stream);

/// Tells the person who started the program something they must read before
/// it ends or goes on crippled (the window cannot open, there is no
/// renderer): the text on stderr, with a line feed, and where stderr reaches
/// nobody (a Windows program of the window subsystem started from Explorer)
/// in a message box titled `caption` too, which waits for OK.
KORVEX_API void ReportToUser(const char* caption, const std::string& text);
