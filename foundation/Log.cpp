#include "foundation/Log.h"

#include "platform/Clock.h"
#include "platform/Environment.h"
#include "platform/NeverDestroyed.h"
#include "platform/Window.h"

#include <cstdarg>
#include <cstdio>

namespace
{
constexpr std::size_t LogBufferSize = 5000;
constexpr std::size_t ConsoleBufferSize = 3000;
constexpr const char* ViewerTitle = "TraceDock V2";

// How long a viewer is remembered, or its absence: finding it means asking
// every top-level window for its title (about 0.2 ms a line under wine,
// which turned a log-heavy second into minutes), and a viewer started later
// is still found within this time.
constexpr DWORD ViewerLookupMs = 1000;
// How long a line may take to reach a viewer that is busy; one that hangs
// costs this once, then it is looked for again.
constexpr UINT ViewerSendTimeoutMs = 5000;

CConsoleLog* g_consoleLog = nullptr;

// The viewer window as last looked for. Trivially destroyed, so it is there
// for lines logged at exit.
struct ViewerLookup
{
    HWND window = nullptr;
    DWORD lookedAt = 0;
    bool looked = false;
};
ViewerLookup g_viewer;

// The viewer, looked for again when asked to or when the last look is old.
HWND FindViewer(bool again)
{
    const DWORD now = GetTickCount();
    if (again || !g_viewer.looked || now - g_viewer.lookedAt >= ViewerLookupMs)
    {
        g_viewer.window = FindWindowA(nullptr, ViewerTitle);
        g_viewer.lookedAt = now;
        g_viewer.looked = true;
    }
    return g_viewer.window;
}

// Whether the viewer took the line (its answer means nothing).
bool Deliver(HWND viewer, const std::string& line)
{
    COPYDATASTRUCT data{};
    data.dwData = 0;
    data.cbData = static_cast<DWORD>(line.size() + 1);
    data.lpData = const_cast<char*>(line.c_str());
    DWORD_PTR answer = 0;
    return SendMessageTimeoutA(viewer, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                               SMTO_BLOCK | SMTO_ABORTIFHUNG, ViewerSendTimeoutMs, &answer) != 0;
}

bool StderrAskedFor()
{
    char value[8] = {};
    DWORD length = GetEnvironmentVariableA(LogSettings::StderrVariable, value, sizeof value);
    bool variable = length > 0 && !(length == 1 && value[0] == '0');
    return variable || HasProgramArgument(LogSettings::StderrArgument);
}

LogSettings StartupSettings()
{
    LogSettings settings;
    settings.copyToStderr = StderrAskedFor();
    return settings;
}

bool SendLine(int kind, const char* tag, const char* format, va_list args)
{
    const LogSettings& settings = LogSettings::Get();
    if ((settings.levelMask & kind) == 0)
        return false;

    // A longer text is cut at the end of the buffer (4999 characters); the
    // tag, the line feed and the prefix are added after that.
    static char buffer[LogBufferSize];
    if (std::vsnprintf(buffer, sizeof buffer, format, args) < 0)
        buffer[0] = '\0';
    std::string line = settings.prefix;
    line += tag;
    line += buffer;
    line += '\n';
    if (settings.copyToStderr)
        std::fwrite(line.data(), 1, line.size(), stderr);

    HWND viewer = FindViewer(false);
    if (viewer == nullptr)
        return false;
    if (Deliver(viewer, line))
        return true;
    // The viewer remembered may have ended, and another taken its place.
    viewer = FindViewer(true);
    return viewer != nullptr && Deliver(viewer, line);
}
} // namespace

bool LogMessage(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    bool sent = SendLine(LogSettings::Messages, "", format, args);
    va_end(args);
    return sent;
}

bool LogWarning(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    bool sent = SendLine(LogSettings::Warnings, "[Warning]", format, args);
    va_end(args);
    return sent;
}

bool LogError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    bool sent = SendLine(LogSettings::Errors, "[Error]", format, args);
    va_end(args);
    return sent;
}

void ConsolePrint(const char* format, ...)
{
    // A longer text is cut at 2999 characters, like a log line at 4999.
    char buffer[ConsoleBufferSize];
    va_list args;
    va_start(args, format);
    if (std::vsnprintf(buffer, sizeof buffer, format, args) < 0)
        buffer[0] = '\0';
    va_end(args);
    if (g_consoleLog != nullptr)
        g_consoleLog->Add(buffer);
}

void LookForLogViewerAgain()
{
    g_viewer.looked = false;
}

LogSettings& LogSettings::Get()
{
    // Never destroyed: destructors running at exit may still log.
    static NeverDestroyed<LogSettings> settings(StartupSettings());
    return *settings;
}

void CConsoleLog::Add(const std::string& line)
{
    m_lines.push_back(line);
    if (m_lines.size() > MaxLines)
        m_lines.pop_front();
}

void SetConsoleLog(CConsoleLog* log)
{
    g_consoleLog = log;
}

CConsoleLog* GetConsoleLog()
{
    return g_consoleLog;
}
