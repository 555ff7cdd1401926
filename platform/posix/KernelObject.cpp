/*
 * Keeps the set of live objects behind HANDLE values and translates errno into last-error codes. A
 * handle is the object's own address, and one mutex guards every access to the set.
 */
#include "platform/posix/KernelObject.h"

#include "platform/NeverDestroyed.h"

#include <cerrno>
#include <mutex>
#include <unordered_set>

namespace
{
struct HandleTable
{
    std::mutex lock;
    std::unordered_set<KernelObject*> live;
};

// Never destroyed: static destructors of other objects may still close
// their handles at exit.
HandleTable& Table()
{
    static NeverDestroyed<HandleTable> table;
    return *table;
}
} // namespace

namespace KernelObjects
{
HANDLE Add(KernelObject* object)
{
    HandleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    table.live.insert(object);
    return object;
}

KernelObject* Lookup(HANDLE handle)
{
    auto* object = static_cast<KernelObject*>(handle);
    HandleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    // The pointer serves only as a search key and is not dereferenced, so a stale value does no
    // harm here.
    return table.live.count(object) != 0 ? object : nullptr;
}

KernelObject* Remove(HANDLE handle)
{
    auto* object = static_cast<KernelObject*>(handle);
    HandleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    // Finding and erasing happen under one lock, so when a handle is removed twice only the first
    // call gets the object to delete.
    return table.live.erase(object) != 0 ? object : nullptr;
}
} // namespace KernelObjects

DWORD LastErrorFromErrno(int error)
{
    switch (error)
    {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        // Callers that mean a missing folder rather than a missing file must test for ENOENT
        // themselves, as CreateDirectoryA does.
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return ERROR_ACCESS_DENIED;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    default:
        return ERROR_GEN_FAILURE;
    }
}

void SetLastErrorFromErrno()
{
    // Call this straight after the failed call, before anything else can change errno.
    SetLastError(LastErrorFromErrno(errno));
}
