/*
 * Gives Windows-style access to environment variables, the command line and the process id. The
 * program's arguments are read from /proc, then either joined into one quoted line or searched one
 * by one; both results are built on first use and kept.
 */
#include "platform/Environment.h"

#include "platform/NeverDestroyed.h"
#include "platform/posix/CommandLine.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <unistd.h>

namespace
{
// getenv and setenv are not safe against each other; at least our own calls
// take turns.
std::mutex g_environmentLock;

bool IsValidName(LPCSTR name)
{
    // An equals sign ends the name in an environment entry, so a name cannot contain one.
    return name != nullptr && *name != '\0' && std::strchr(name, '=') == nullptr;
}

std::vector<std::string> ProcessArguments()
{
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    std::string raw((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    std::size_t start = 0;
    while (start < raw.size())
    {
        // Each argument ends in a NUL, so an empty argument shows as a NUL right at start and is
        // kept as an empty string.
        std::size_t end = raw.find('\0', start);
        if (end == std::string::npos)
            end = raw.size();
        arguments.push_back(raw.substr(start, end - start));
        start = end + 1;
    }
    return arguments;
}
} // namespace

std::string QuoteCommandLine(const std::vector<std::string>& arguments)
{
    std::string line;
    for (const std::string& argument : arguments)
    {
        if (!line.empty())
            line += ' ';
        if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos)
        {
            line += argument;
            continue;
        }
        line += '"';
        std::size_t backslashes = 0;
        for (char c : argument)
        {
            if (c == '\\')
            {
                // Held back until the next character shows whether a quote follows.
                ++backslashes;
                continue;
            }
            // Backslashes count double only where a quote follows them.
            line.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
            backslashes = 0;
            line += c;
        }
        line.append(backslashes * 2, '\\');
        line += '"';
    }
    return line;
}

DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size)
{
    if (!IsValidName(name))
    {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    // Held until the value is copied, since a setenv may invalidate the pointer from getenv.
    std::lock_guard<std::mutex> guard(g_environmentLock);
    const char* value = std::getenv(name);
    if (value == nullptr)
    {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    std::size_t length = std::strlen(value);
    // The size must also cover the terminator: a value of 5 characters needs 6, and with less the
    // call returns 6 and leaves the buffer alone.
    if (length >= size || buffer == nullptr)
        return static_cast<DWORD>(length + 1);
    std::memcpy(buffer, value, length + 1);
    // An empty value returns 0 just as a missing variable does; the cleared error tells them
    // apart.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(length);
}

BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value)
{
    if (!IsValidName(name))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(g_environmentLock);
    // A null value deletes the variable; the 1 lets setenv replace an old value.
    int result = value != nullptr ? setenv(name, value, 1) : unsetenv(name);
    if (result != 0)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    return TRUE;
}

LPSTR GetCommandLineA()
{
    // Built once and never freed: callers keep the pointer for the whole run.
    static NeverDestroyed<std::string> line(QuoteCommandLine(ProcessArguments()));
    return line->data();
}

bool HasProgramArgument(const char* argument)
{
    static NeverDestroyed<std::vector<std::string>> arguments(ProcessArguments());
    // The first is the program itself.
    return argument != nullptr && std::find(arguments->begin() + (arguments->empty() ? 0 : 1),
                                            arguments->end(), argument) != arguments->end();
}

DWORD GetCurrentProcessId()
{
    return static_cast<DWORD>(getpid());
}
