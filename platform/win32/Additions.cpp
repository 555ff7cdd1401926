// What the platform headers promise on every system beyond Win32's own
// calls, made of Win32 and the C runtime.

#include "platform/Console.h"
#include "platform/Environment.h"
#include "platform/Files.h"
#include "platform/Library.h"
#include "platform/Window.h"

#include <cstdio>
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

// The folder of a module (null: the program), with its separator.
std::string ModuleFolder(HMODULE module)
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(module, path, sizeof path);
    const std::string file(path, length < sizeof path ? length : 0);
    return file.substr(0, file.find_last_of("\\/") + 1);
}

// Whether what the program writes to stderr reaches anybody: a program of
// the window subsystem started from Explorer has no stderr at all.
bool StderrReachesSomeone()
{
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    return error != nullptr && error != INVALID_HANDLE_VALUE &&
           GetFileType(error) != FILE_TYPE_UNKNOWN;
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

std::string ProgramLibraryPath(const char* fileName)
{
    const std::string name = fileName != nullptr ? fileName : "";
    if (name.find_first_of("\\/:") != std::string::npos)
        return name;
    // This function's own module is the engine library.
    HMODULE engine = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&ProgramLibraryPath), &engine);
    const std::string programFile = ModuleFolder(nullptr) + name;
    for (const std::string& candidate : {programFile, ModuleFolder(engine) + name})
    {
        const DWORD attributes = GetFileAttributesA(candidate.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            return candidate;
    }
    return programFile;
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

void ReportToUser(const char* caption, const std::string& text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    if (!StderrReachesSomeone())
        MessageBoxA(nullptr, text.c_str(), caption, MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}
