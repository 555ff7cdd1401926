/*
 * Answers registry calls with a single value, the "AppData" entry of the current user's Shell
 * Folders key, worked out from the environment at each query. RegOpenKeyExA hands out the address
 * of a static object, and the other calls compare their key with it, so opening allocates nothing
 * and closing releases nothing. Errors come back as the return value; the last-error code is not
 * set.
 */
#include "platform/Registry.h"

#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <string>
#include <strings.h>
#include <unistd.h>

namespace
{
constexpr const char* ShellFoldersKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// The one key that can be opened; its address is its handle.
struct ShellFolders
{
} g_shellFolders;

HKEY ShellFoldersHandle()
{
    return reinterpret_cast<HKEY>(&g_shellFolders);
}

// $XDG_DATA_HOME when it is set to an absolute path (relative ones are to be
// ignored), else ~/.local/share; empty when not even a home folder is known.
std::string UserDataFolder()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/')
        return xdg;

    const char* home = std::getenv("HOME");
    std::string base = home != nullptr ? home : "";
    if (base.empty())
    {
        // The user database is asked only when HOME is unset or empty. The record is in static
        // storage that a later call may overwrite, so the folder is copied at once.
        if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr)
            base = user->pw_dir;
    }
    if (base.empty())
        return {};
    if (base.back() != '/')
        base += '/';
    return base + ".local/share";
}
} // namespace

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD /*options*/, DWORD /*access*/, HKEY* result)
{
    if (result == nullptr)
        return static_cast<LONG>(ERROR_INVALID_PARAMETER);
    *result = nullptr;
    // Registry names ignore letter case.
    if (key != HKEY_CURRENT_USER || subKey == nullptr || ::strcasecmp(subKey, ShellFoldersKey) != 0)
        return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
    *result = ShellFoldersHandle();
    return static_cast<LONG>(ERROR_SUCCESS);
}

LONG RegQueryValueExA(HKEY key, LPCSTR name, DWORD* /*reserved*/, DWORD* type, BYTE* data,
                      DWORD* dataSize)
{
    if (key != ShellFoldersHandle())
        return static_cast<LONG>(ERROR_INVALID_HANDLE);
    if (name == nullptr || ::strcasecmp(name, "AppData") != 0)
        return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
    std::string value = UserDataFolder();
    if (value.empty())
        return static_cast<LONG>(ERROR_FILE_NOT_FOUND);

    // The type is written before the buffer is checked, so a size query or a too small buffer
    // still reports it.
    if (type != nullptr)
        *type = REG_SZ;
    // The size includes the terminator: "/d/.local/share" has 15 characters and needs 16 bytes.
    auto needed = static_cast<DWORD>(value.size() + 1);
    // Without a buffer this is a size query, which succeeds so that the caller can allocate and
    // ask again.
    if (data == nullptr)
    {
        if (dataSize != nullptr)
            *dataSize = needed;
        return static_cast<LONG>(ERROR_SUCCESS);
    }
    if (dataSize == nullptr)
        return static_cast<LONG>(ERROR_INVALID_PARAMETER);
    // A short buffer is left untouched, and the caller learns the size to retry with.
    if (*dataSize < needed)
    {
        *dataSize = needed;
        return static_cast<LONG>(ERROR_MORE_DATA);
    }
    std::memcpy(data, value.c_str(), needed);
    *dataSize = needed;
    return static_cast<LONG>(ERROR_SUCCESS);
}

LONG RegCloseKey(HKEY key)
{
    return static_cast<LONG>(key == ShellFoldersHandle() ? ERROR_SUCCESS : ERROR_INVALID_HANDLE);
}
