#pragma once
// The objects behind HANDLE values (open files, and whatever else the layer
// hands out as a HANDLE). A handle is only trusted after Lookup has found it
// in the table, so a stale or made-up HANDLE is refused with
// ERROR_INVALID_HANDLE instead of being dereferenced. Internal to the
// platform layer; main thread only like the calls that use it.

#include "platform/Win32Types.h"

class KernelObject
{
public:
    virtual ~KernelObject() = default;
};

namespace KernelObjects
{
// Takes ownership of `object` and returns its handle.
HANDLE Add(KernelObject* object);
// The live object of that handle, or null (INVALID_HANDLE_VALUE and null included).
KernelObject* Lookup(HANDLE handle);
// Removes the handle from the table and hands the object back to the caller,
// or null when the handle is not live.
KernelObject* Remove(HANDLE handle);
} // namespace KernelObjects

// errno translated to the GetLastError code a Win32 caller would see.
DWORD LastErrorFromErrno(int error);
// Sets GetLastError from the current errno.
void SetLastErrorFromErrno();
