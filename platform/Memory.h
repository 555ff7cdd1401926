#pragma once
/// \file
/// Global and process-heap memory blocks.

#include "platform/Win32Types.h"

#if !defined(_WIN32)

using HGLOBAL = void*;
constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

/// GMEM_FIXED blocks: the handle is the pointer. Returns null when out of memory.
HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);
/// Returns null on success, the block on failure (as Win32 does).
HGLOBAL GlobalFree(HGLOBAL block);

constexpr DWORD HEAP_ZERO_MEMORY = 0x00000008;
HANDLE GetProcessHeap();
LPVOID HeapAlloc(HANDLE heap, DWORD flags, std::size_t bytes);
BOOL HeapFree(HANDLE heap, DWORD flags, LPVOID block);

#endif
