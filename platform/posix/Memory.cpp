/*
 * Serves the global and the heap calls from the one C heap, so a block from either allocator can
 * be released by either free function.
 */
#include "platform/Memory.h"

#include <cstdlib>

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes)
{
    // Zero bytes become one, because malloc(0) may return null, which would be taken for lack of
    // memory.
    void* block = (flags & GMEM_ZEROINIT) ? std::calloc(1, bytes ? bytes : 1)
                                          : std::malloc(bytes ? bytes : 1);
    if (block == nullptr)
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return block;
}

HGLOBAL GlobalFree(HGLOBAL block)
{
    std::free(block);
    return nullptr;
}

HANDLE GetProcessHeap()
{
    // There is one heap; any non-null value names it.
    static int heap;
    return &heap;
}

LPVOID HeapAlloc(HANDLE, DWORD flags, std::size_t bytes)
{
    return GlobalAlloc((flags & HEAP_ZERO_MEMORY) ? GMEM_ZEROINIT : GMEM_FIXED, bytes);
}

BOOL HeapFree(HANDLE, DWORD, LPVOID block)
{
    std::free(block);
    return TRUE;
}
