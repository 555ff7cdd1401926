#include "foundation/Log.h"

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

CConsoleLog* g_consoleLog = nullptr;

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

    HWND viewer = FindWindowA(nullptr, ViewerTitle);
    if (viewer == nullptr)
        return false;

    COPYDATASTRUCT data{};
    data.dwData = 0;
    data.cbData = static_cast<DWORD>(line.size() + 1);
    data.lpData = const_cast<char*>(line.c_str());
    // The viewer's answer means nothing; only whether the line got there does
    // (a viewer may have ended since it was found).
    SetLastError(ERROR_SUCCESS);
    SendMessageA(viewer, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    return GetLastError() == ERROR_SUCCESS;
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
