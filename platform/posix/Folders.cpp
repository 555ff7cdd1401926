/*
 * Answers the current-directory, directory-creation and module-name calls with POSIX calls.
 * Incoming paths go through ToNativePath first, and an empty result is refused as
 * ERROR_PATH_NOT_FOUND before any system call is made. The two calls that return text first grow a
 * local buffer until the whole path fits, and only then look at the caller's buffer.
 */
#include "platform/Files.h"
#include "platform/Library.h"

#include "platform/posix/KernelObject.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

DWORD GetCurrentDirectoryA(DWORD bufferSize, LPSTR buffer)
{
    std::vector<char> path(4096);
    while (::getcwd(path.data(), path.size()) == nullptr)
    {
        // ERANGE only means the path did not fit, so the buffer doubles, 4096 to 8192 and so on;
        // any other error ends the call.
        if (errno != ERANGE)
        {
            SetLastErrorFromErrno();
            return 0;
        }
        path.resize(path.size() * 2);
    }
    auto length = static_cast<DWORD>(std::strlen(path.data()));
    // The size returned here counts the terminator, the length returned on success does not. For
    // "/tmp" a buffer of 4 stays untouched and yields 5, while a buffer of 5 is filled and yields
    // 4.
    if (buffer == nullptr || bufferSize <= length)
        return length + 1;
    std::memcpy(buffer, path.data(), length + 1);
    return length;
}

BOOL SetCurrentDirectoryA(LPCSTR path)
{
    std::string native = ToNativePath(path);
    if (native.empty() || ::chdir(native.c_str()) != 0)
    {
        // chdir is skipped for an empty path, so errno would be left over from some earlier call.
        if (native.empty())
            SetLastError(ERROR_PATH_NOT_FOUND);
        else
            SetLastErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}

BOOL CreateDirectoryA(LPCSTR path, SECURITY_ATTRIBUTES* /*security*/)
{
    std::string native = ToNativePath(path);
    if (native.empty())
    {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (::mkdir(native.c_str(), 0777) != 0)
    {
        // A missing parent is a missing path, not a missing file.
        SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : LastErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

namespace
{
// Only the program itself is a module here; any distinct address will do.
char g_programModule;
} // namespace

HMODULE GetModuleHandleA(LPCSTR moduleName)
{
    if (moduleName != nullptr)
    {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HMODULE>(&g_programModule);
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size)
{
    if (module != nullptr && module != GetModuleHandleA(nullptr))
    {
        // Only the executable itself is known here.
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    std::vector<char> path(4096);
    ssize_t length;
    // readlink does not report truncation, so a result that fills the buffer exactly may be cut
    // short and is read again with more room.
    while ((length = ::readlink("/proc/self/exe", path.data(), path.size())) ==
           static_cast<ssize_t>(path.size()))
        path.resize(path.size() * 2);
    if (length < 0)
    {
        SetLastErrorFromErrno();
        return 0;
    }
    if (buffer == nullptr || size == 0)
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // Equal lengths land here too, because the terminator needs a place. With size 4, "/a/bc" is
    // cut to "/a/" and 4 is returned.
    if (static_cast<DWORD>(length) >= size)
    {
        std::memcpy(buffer, path.data(), size - 1);
        buffer[size - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(buffer, path.data(), static_cast<std::size_t>(length));
    buffer[length] = '\0';
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(length);
}
