#pragma once
/// \file
/// Diagnostic lines. LogMessage, LogWarning and LogError send one printf-style
/// line to the "TraceDock V2" viewer window when one is running (any process of
/// the user) and return whether it arrived; without a viewer they do nothing
/// (unless the line is copied to stderr, see LogSettings).
/// A viewer receives "<prefix>[Warning]<text>\n" (or "[Error]", or no tag) and
/// its zero byte, as WM_COPYDATA with dwData 0. The viewer's window (or its
/// absence) is remembered for a second: a viewer started later gets the lines
/// from then on, and one that stops taking them is looked for again at once.
/// A busy viewer holds a line up for at most 5 seconds. ConsolePrint appends a
/// line to the console history that the application registered with
/// SetConsoleLog. Formatted texts longer than 4999 characters (log) or 2999
/// characters (console) are cut to that length. Main thread only.

#include "platform/Export.h"

#include <list>
#include <string>

#if defined(__GNUC__)
#define KORVEX_PRINTF(fmtIndex, firstArg) __attribute__((format(printf, fmtIndex, firstArg)))
#else
#define KORVEX_PRINTF(fmtIndex, firstArg)
#endif

KORVEX_API bool LogMessage(const char* format, ...) KORVEX_PRINTF(1, 2);
KORVEX_API bool LogWarning(const char* format, ...) KORVEX_PRINTF(1, 2);
KORVEX_API bool LogError(const char* format, ...) KORVEX_PRINTF(1, 2);
KORVEX_API void ConsolePrint(const char* format, ...) KORVEX_PRINTF(1, 2);
/// Forgets the viewer window found (or not found) so far: the next line looks
/// for it again. For a viewer that has just opened in this process, whose
/// first lines need not wait out the second.
KORVEX_API void LookForLogViewerAgain();

/// Which kinds of line are sent, and a text put in front of every line.
struct KORVEX_API LogSettings
{
    static constexpr int Warnings = 0x01;
    static constexpr int Errors = 0x02;
    static constexpr int Messages = 0x08;
    /// Asks for copyToStderr: the variable (any value but empty or "0") or the
    /// argument, read once when the log is first used.
    static constexpr const char* StderrVariable = "KORVEX_LOG_STDERR";
    static constexpr const char* StderrArgument = "--log-stderr";

    int levelMask = Warnings | Errors | Messages;
    std::string prefix;
    /// Every line that is sent also goes to stderr, byte for byte as the
    /// viewer gets it (without the zero byte; on Windows stderr is a text
    /// stream, which ends each line with CR LF), whether a viewer runs or not.
    bool copyToStderr = false;

    static LogSettings& Get();
};

/// The console's history: the newest 49 lines, oldest first.
class KORVEX_API CConsoleLog
{
public:
    static constexpr std::size_t MaxLines = 49;

    void Add(const std::string& line);
    void Clear() { m_lines.clear(); }
    const std::list<std::string>& Lines() const { return m_lines; }

private:
    std::list<std::string> m_lines;
};

/// The history ConsolePrint writes to (the application's); null drops lines.
KORVEX_API void SetConsoleLog(CConsoleLog* log);
KORVEX_API CConsoleLog* GetConsoleLog();
