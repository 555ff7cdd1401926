#pragma once
/// \file
/// A standard-library allocator that takes its nodes with GlobalAlloc
/// (GMEM_FIXED) and returns them with GlobalFree, for containers whose nodes
/// must come from the global memory blocks.

#include "platform/Memory.h"

#include <cstddef>
#include <cstdlib>
#include <limits>

template <class T> struct GlobalAllocator
{
    using value_type = T;

    GlobalAllocator() noexcept = default;
    template <class U> GlobalAllocator(const GlobalAllocator<U>&) noexcept {}

    T* allocate(std::size_t count)
    {
        // A container cannot go on without its node and nothing here throws:
        // running out of memory ends the process, as it would on a failed new.
        if (count > std::numeric_limits<std::size_t>::max() / sizeof(T))
            std::abort();
        void* block = GlobalAlloc(GMEM_FIXED, count * sizeof(T));
        if (block == nullptr)
            std::abort();
        return static_cast<T*>(block);
    }

    void deallocate(T* block, std::size_t) noexcept { GlobalFree(block); }
};

template <class T, class U>
bool operator==(const GlobalAllocator<T>&, const GlobalAllocator<U>&) noexcept
{
    return true;
}

template <class T, class U>
bool operator!=(const GlobalAllocator<T>&, const GlobalAllocator<U>&) noexcept
{
    return false;
}
