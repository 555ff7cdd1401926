#include "platform/Library.h"

#include "platform/NeverDestroyed.h"

#include <algorithm>
#include <dirent.h>
#include <dlfcn.h>
#include <link.h>
#include <map>
#include <mutex>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
thread_local std::string t_errorText;

struct LoadedModules
{
    std::mutex lock;
    // dlopen returns the same handle when a library is loaded again, so one entry counts all its
    // loads. An entry exists only while its count is above zero.
    std::map<void*, int> loadCounts;
};

LoadedModules& Modules()
{
    static NeverDestroyed<LoadedModules> modules; // outlives every static destructor
    return *modules;
}

void Fail(DWORD code, std::string text)
{
    t_errorText = std::move(text);
    SetLastError(code);
}

// "/a/b.so" gives "/a", "/b.so" gives "/", and a bare "b.so" gives the current folder.
std::string FolderOf(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string ExecutableFolder()
{
    char path[4096];
    // readlink writes no terminator, so the string is built from the returned length. An empty
    // result makes SearchFolders leave this folder out.
    ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return {};
    return FolderOf(std::string(path, static_cast<std::size_t>(length)));
}

// The engine library always sits in the program folder with the plug-ins, also
// when the executable lives elsewhere (tools and tests in a build tree).
std::string EngineFolder()
{
    Dl_info info{};
    // LoadLibraryA is used as an address inside the binary that holds this code, so dladdr names
    // that binary's file.
    if (dladdr(reinterpret_cast<void*>(&LoadLibraryA), &info) == 0 || info.dli_fname == nullptr)
        return {};
    char resolved[PATH_MAX];
    if (realpath(info.dli_fname, resolved) == nullptr)
        return {};
    return FolderOf(resolved);
}

bool EndsWithNoCase(const std::string& text, const char* suffix)
{
    std::size_t length = std::char_traits<char>::length(suffix);
    // The text must be longer than the suffix, so a bare ".dll" does not count as a name with that
    // ending.
    return text.size() > length && strcasecmp(text.c_str() + text.size() - length, suffix) == 0;
}

// "x.dll" and "x" become "x.so"; "x." means "x" without an extension.
std::string LinuxFileName(std::string name)
{
    if (EndsWithNoCase(name, ".dll"))
        return name.substr(0, name.size() - 4) + ".so";
    if (!name.empty() && name.back() == '.')
    {
        name.pop_back();
        return name;
    }
    // Any other dot is taken as an extension already given, so "a.flt" stays as it is.
    if (name.find('.') == std::string::npos)
        return name + ".so";
    return name;
}

bool IsFile(const std::string& path)
{
    struct stat info
    {
    };
    // stat follows symbolic links, so a link to a library counts as a file and a link to a folder
    // does not.
    return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// The exact name if it is there, else the first file (in name order) that
// differs from it only in case; empty when there is none.
std::string FindInFolder(const std::string& folder, const std::string& fileName)
{
    std::string prefix = folder == "/" ? folder : folder + "/";
    if (IsFile(prefix + fileName))
        return prefix + fileName;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return {};
    std::vector<std::string> matches;
    while (dirent* entry = readdir(dir))
        if (strcasecmp(entry->d_name, fileName.c_str()) == 0 && IsFile(prefix + entry->d_name))
            matches.emplace_back(entry->d_name);
    closedir(dir);
    if (matches.empty())
        return {};
    // readdir gives no fixed order, so the smallest name keeps the choice repeatable: for
    // "foo.so", "FOO.so" wins over "Foo.so".
    return prefix + *std::min_element(matches.begin(), matches.end());
}

std::vector<std::string> SearchFolders(const std::string& name, std::string* fileName)
{
    std::size_t slash = name.rfind('/');
    if (slash != std::string::npos)
    {
        *fileName = LinuxFileName(name.substr(slash + 1));
        // A name that carries a folder is looked for there and nowhere else; a relative folder
        // depends on the current directory.
        return {slash == 0 ? "/" : name.substr(0, slash)};
    }
    *fileName = LinuxFileName(name);
    std::vector<std::string> folders;
    // The executable's folder comes first and wins when both hold the file. If the two are the
    // same folder, it is searched once.
    for (const std::string& folder : {ExecutableFolder(), EngineFolder()})
        if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    return folders;
}

link_map* LinkMapOf(void* handle)
{
    link_map* map = nullptr;
    return dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 ? map : nullptr;
}

bool IsLoaded(void* handle)
{
    LoadedModules& modules = Modules();
    std::lock_guard<std::mutex> guard(modules.lock);
    return modules.loadCounts.count(handle) != 0;
}
} // namespace

HMODULE LoadLibraryA(LPCSTR fileName)
{
    if (fileName == nullptr || *fileName == '\0')
    {
        Fail(ERROR_INVALID_PARAMETER, "no library name given");
        return nullptr;
    }
    std::string name = fileName;
    std::replace(name.begin(), name.end(), '\\', '/');

    std::string wanted;
    std::vector<std::string> folders = SearchFolders(name, &wanted);
    std::string path;
    for (const std::string& folder : folders)
        if (!(path = FindInFolder(folder, wanted)).empty())
            break;
    if (path.empty())
    {
        std::string tried;
        for (const std::string& folder : folders)
            tried += (tried.empty() ? "" : ", ") + (folder == "/" ? "" : folder) + "/" + wanted;
        Fail(ERROR_MOD_NOT_FOUND, "no such library (names matched in any case): " + tried);
        return nullptr;
    }

    // RTLD_NOW makes unresolved functions fail here rather than at their first call, and
    // RTLD_LOCAL keeps this library's symbols from satisfying those of libraries loaded later.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        // dlerror clears its message once read, so the pointer is kept instead of calling it
        // twice.
        const char* reason = dlerror();
        Fail(ERROR_BAD_EXE_FORMAT, reason != nullptr ? reason : path + ": cannot be loaded");
        return nullptr;
    }
    {
        // The lock is taken only after dlopen, since the library's static constructors may call
        // LoadLibraryA themselves and would block on it.
        LoadedModules& modules = Modules();
        std::lock_guard<std::mutex> guard(modules.lock);
        ++modules.loadCounts[handle];
    }
    t_errorText.clear();
    return static_cast<HMODULE>(handle);
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName)
{
    void* handle = module;
    // The handle is checked before dlsym sees it, because dlsym gives a null handle a meaning of
    // its own, a search through the global symbols.
    if (handle == nullptr || !IsLoaded(handle))
    {
        Fail(ERROR_INVALID_HANDLE, "not a loaded library");
        return nullptr;
    }
    if (procName == nullptr)
    {
        Fail(ERROR_INVALID_PARAMETER, "no symbol name given");
        return nullptr;
    }
    link_map* library = LinkMapOf(handle);
    std::string libraryName = library != nullptr ? library->l_name : "library";

    dlerror();
    void* symbol = dlsym(handle, procName);
    // dlsym also searches the library's dependencies; Win32 only looks at the
    // module's own exports, and a plug-in must not pass for one through its
    // dependencies.
    Dl_info info{};
    link_map* owner = nullptr;
    // A symbol counts only if the link map it lies in is the library's own. When LinkMapOf gave
    // null, no owner matches and the lookup fails as well.
    if (symbol == nullptr ||
        dladdr1(symbol, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) == 0 ||
        owner != library)
    {
        Fail(ERROR_PROC_NOT_FOUND, libraryName + ": no symbol " + procName);
        return nullptr;
    }
    t_errorText.clear();
    return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE module)
{
    void* handle = module;
    {
        LoadedModules& modules = Modules();
        std::lock_guard<std::mutex> guard(modules.lock);
        auto it = modules.loadCounts.find(handle);
        if (it == modules.loadCounts.end())
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        // After two loads the first call lowers the count from 2 to 1 and the handle stays usable;
        // the second removes it.
        if (--it->second == 0)
            modules.loadCounts.erase(it);
    }
    // dlclose keeps its own count and so is called once per load. It runs outside the lock because
    // static destructors in the library may call back into these functions.
    if (dlclose(handle) != 0)
    {
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
    return TRUE;
}

std::string GetLibraryErrorText()
{
    return t_errorText;
}

std::string ProgramLibraryPath(const char* fileName)
{
    return fileName != nullptr ? fileName : "";
}
