/*
 * Finds files shipped with the program by trying the executable's folder and then the folder of
 * the library that holds this code, and builds resource file names on top of that search.
 */
#include "platform/sdl/ProgramFiles.h"

#include "platform/Window.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::string FolderOf(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string ExecutableFolder()
{
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    // readlink writes no terminating zero, so the length it returns bounds the string.
    return length > 0 ? FolderOf(std::string(path, static_cast<std::size_t>(length))) : "";
}

// Tests and tools live outside the program folder; the engine library never does.
std::string EngineFolder()
{
    // dladdr names the module that contains FindProgramFile itself.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&FindProgramFile), &info) == 0 || info.dli_fname == nullptr)
        return {};
    char resolved[PATH_MAX];
    return realpath(info.dli_fname, resolved) != nullptr ? FolderOf(resolved) : "";
}

// Follows symbolic links; a folder of that name does not count.
bool IsFile(const std::string& path)
{
    struct stat info
    {
    };
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
} // namespace

std::string FindProgramFile(const std::string& relative)
{
    for (const std::string& folder : {ExecutableFolder(), EngineFolder()})
    {
        if (folder.empty())
            continue;
        std::string path = folder + "/" + relative;
        if (IsFile(path))
            return path;
    }
    return {};
}

std::string FindResourceFile(const char* kind, LPCSTR name)
{
    if (name == nullptr)
        return {};
    std::string id;
    // Must come first: a numbered resource is a small integer in a pointer's place and cannot be
    // read as text. Number 101 of kind "bitmap" becomes resources/bitmap-101.bmp.
    if (IS_INTRESOURCE(name))
        id = std::to_string(reinterpret_cast<std::uintptr_t>(name));
    else
    {
        id = name;
        if (id.empty() || id.find_first_of("/\\") != std::string::npos || id == "." || id == "..")
            return {};
    }
    return FindProgramFile(std::string("resources/") + kind + "-" + id + ".bmp");
}
