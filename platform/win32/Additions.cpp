// What the platform headers promise on every system beyond Win32's own
// calls, made of Win32 and the C runtime.

#include "platform/Console.h"
#include "platform/Environment.h"
#include "platform/Files.h"
#include "platform/Library.h"
#include "platform/Window.h"

#include <cstdlib>
#include <cstring>
#include <io.h>
#include <string>

namespace
{
// The system's sentence for an error code, without its line break.
std::string SystemErrorText(DWORD code)
{
    char* text = nullptr;
    DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    std::string result(text != nullptr ? text : "", length);
    LocalFree(text);
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r'))
        result.pop_back();
    if (result.empty())
        result = "Windows error " + std::to_string(code) + ".";
    return result;
}

std::string LastErrorText()
{
    DWORD code = GetLastError();
    return code == ERROR_SUCCESS ? std::string() : SystemErrorText(code);
}
} // namespace

BOOL IsWindowShared(HWND window)
{
    return IsWindow(window) && (GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD) == 0;
}

std::string GetPlatformErrorText()
{
    return LastErrorText();
}

std::string GetLibraryErrorText()
{
    return LastErrorText();
}

bool HasProgramArgument(const char* argument)
{
    // The C runtime's own split of the command line, in the ANSI code page.
    for (int i = 1; i < __argc; ++i)
        if (__argv[i] != nullptr && std::strcmp(__argv[i], argument) == 0)
            return true;
    return false;
}

std::string ToNativePath(const char* path)
{
    std::string native(path != nullptr ? path : "");
    for (char& c : native)
        if (c == '/')
            c = '\\';
    return native;
}

bool IsTerminal(std::FILE* stream)
{
    return stream != nullptr && _isatty(_fileno(stream)) != 0;
}
