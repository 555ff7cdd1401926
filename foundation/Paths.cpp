/*
 * Builds paths below the program's folder and the user's application-data folder, and creates
 * missing folders. GetProgramPath finds its folder once through ProgramFolderOf and keeps it in a
 * static, while GetAppDataPath asks the registry on each call and adds the name stored by
 * SetSaveFolderName, which therefore has to be called first. CreateSubDir walks a path from its
 * top and uses the process's current folder as its test for existence.
 */
#include "foundation/Paths.h"

#include "foundation/TextHelpers.h"
#include "platform/Registry.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace
{
// Longer than Windows' MAX_PATH: Linux paths may run to 4096 bytes.
constexpr DWORD PathBufferSize = 4096;

WideString g_saveFolderName;

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// The name must be given in upper case, since only the folder's characters are converted before
// comparing.
bool EndsWithFolderNoCase(const std::string& folder, const char* name)
{
    std::string tail = std::string(name) + '/';
    if (folder.size() < tail.size())
        return false;
    std::size_t start = folder.size() - tail.size();
    // A longer folder name that merely ends the same ("MyRelease/") does not count.
    if (start > 0 && !IsSeparator(folder[start - 1]))
        return false;
    // Stops before the tail's last character: that one is a separator, which may be either kind
    // and is checked after the loop.
    for (std::size_t i = 0; i + 1 < tail.size(); ++i)
    {
        if (std::toupper(static_cast<unsigned char>(folder[start + i])) != tail[i])
            return false;
    }
    return IsSeparator(folder.back());
}

// Where the walk may first stop: after a root "/" or a drive "X:\", so that
// neither is ever made or entered on its own.
std::size_t FirstStop(const std::string& path)
{
    // Examples: "C:\a" gives 3, "/home" gives 1, and a relative "a/b" gives 0.
    std::size_t i = 0;
    if (path.size() >= 3 && path[1] == ':' && IsSeparator(path[2]))
        i = 3;
    while (i < path.size() && IsSeparator(path[i]))
        ++i;
    return i;
}
} // namespace

std::string ProgramFolderOf(const std::string& moduleFileName)
{
    std::size_t last = moduleFileName.find_last_of("\\/");
    if (last == std::string::npos)
        return {};
    std::string folder = moduleFileName.substr(0, last + 1);
    for (const char* buildFolder : {"RELEASE", "DEBUG"})
    {
        if (EndsWithFolderNoCase(folder, buildFolder))
        {
            // "C:\App\Release\" has 15 characters; erasing from 15 - 7 - 1 = 7 leaves "C:\App\"
            // with its separator. Only one build folder is removed.
            folder.erase(folder.size() - std::char_traits<char>::length(buildFolder) - 1);
            break;
        }
    }
    return folder;
}

const char* GetProgramPath(const char* format, ...)
{
    static std::string folder;
    static bool known = false;
    static std::string result;
    if (!known)
    {
        std::vector<char> module(PathBufferSize);
        DWORD length = GetModuleFileNameA(nullptr, module.data(), PathBufferSize);
        // A length equal to the buffer size means the path was cut. The folder then stays empty
        // and is not looked up again, so results are relative to the current folder.
        if (length > 0 && length < PathBufferSize)
            folder = ProgramFolderOf(std::string(module.data(), length));
        known = true;
    }

    std::string name;
    if (format != nullptr)
    {
        va_list args;
        va_start(args, format);
        va_list again;
        // The measuring call uses up args, so the second formatting pass needs its own copy.
        va_copy(again, args);
        int length = std::vsnprintf(nullptr, 0, format, args);
        va_end(args);
        if (length > 0)
        {
            // One extra byte gives vsnprintf room for its terminating zero; the resize after it
            // drops that byte again.
            name.resize(static_cast<std::size_t>(length) + 1);
            std::vsnprintf(name.data(), name.size(), format, again);
            name.resize(static_cast<std::size_t>(length));
        }
        va_end(again);
    }
    // Assigned only after formatting is finished, so an argument may point at the text returned by
    // the previous call.
    result = folder + name;
    return result.c_str();
}

std::string GetShellFolder(const std::string& name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER,
                      "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", 0,
                      KEY_READ, &key) != static_cast<LONG>(ERROR_SUCCESS))
        return {};

    std::vector<BYTE> value(MAX_PATH);
    // Goes in as the buffer's capacity and comes back as the value's size in bytes, or as the size
    // needed when the buffer is too small.
    DWORD size = static_cast<DWORD>(value.size());
    DWORD type = 0;
    LONG status = RegQueryValueExA(key, name.c_str(), nullptr, &type, value.data(), &size);
    if (status == static_cast<LONG>(ERROR_MORE_DATA))
    {
        // Linux folders may be longer than MAX_PATH; take the size asked for.
        value.resize(size);
        status = RegQueryValueExA(key, name.c_str(), nullptr, &type, value.data(), &size);
    }
    RegCloseKey(key);
    if (status != static_cast<LONG>(ERROR_SUCCESS) || type != REG_SZ)
        return {};
    // The size normally counts the stored terminating zero, so the text is cut at the first zero;
    // without one, the whole value is kept.
    std::string folder(reinterpret_cast<const char*>(value.data()), size);
    return folder.substr(0, folder.find('\0'));
}

void SetSaveFolderName(const std::string& name)
{
    g_saveFolderName = NarrowToWide(name);
}

std::string GetAppDataPath(const std::string& file)
{
    // The save folder's name may be written with either separator ("Ozmi
    // Games/Ambrel"); the path is given in the system's own.
    const std::string path =
        JoinPath(JoinPath(GetShellFolder("AppData"), WideToNarrow(g_saveFolderName)), file);
    return ToNativePath(path.c_str());
}

bool CWinUtils::CreateSubDir(const std::string& pathText)
{
    std::string path = pathText;
    if (!path.empty() && path.front() == '"')
        path.erase(0, 1);
    if (!path.empty() && path.back() == '"')
        path.pop_back();

    std::vector<char> current(PathBufferSize);
    DWORD length = GetCurrentDirectoryA(PathBufferSize, current.data());
    // If the current folder could not be read in full, restore does nothing, and the walk may
    // leave the process in another folder.
    bool canRestore = length > 0 && length < PathBufferSize;
    auto restore = [&]()
    {
        if (canRestore)
            SetCurrentDirectoryA(current.data());
    };

    // Stops at the last character of each folder name. For "C:\a\b" the walk starts at index 3 and
    // tries "C:\a", then "C:\a\b". An empty path makes nothing and succeeds.
    for (std::size_t i = FirstStop(path); i < path.size(); ++i)
    {
        if (i + 1 < path.size() && !IsSeparator(path[i + 1]))
            continue;
        std::string prefix = path.substr(0, i + 1);
        // Entering the folder is the test that it exists. Where a file has that name, both this
        // and the creation fail, which ends the walk.
        if (SetCurrentDirectoryA(prefix.c_str()))
        {
            // Step back at once, so that a relative path keeps meaning the
            // same place at the next stop.
            restore();
            continue;
        }
        if (!CreateDirectoryA(prefix.c_str(), nullptr))
        {
            LogMessage("CWinUtils::CreateSubDir  Failed to create directory %s (%x)",
                       prefix.c_str(), static_cast<unsigned>(GetLastError()));
            restore();
            return false;
        }
    }
    restore();
    return true;
}

std::string JoinPath(const std::string& a, const std::string& b, char sep)
{
    // With an unknown shell folder, GetAppDataPath therefore yields a path relative to the current
    // folder.
    if (a.empty())
        return b;
    if (a.back() == sep)
        return a + b;
    // An empty b leaves a with a trailing separator, which is how GetAppDataPath("") comes to end
    // in one.
    return a + sep + b;
}

std::string DirectoryOf(const std::string& path, char sep)
{
    std::size_t last = path.rfind(sep);
    // "a/b/" gives "a/b" and "/a" gives an empty string when sep is '/'; the separator itself is
    // not kept.
    return last == std::string::npos ? path : path.substr(0, last);
}
