#pragma once
/// \file
/// Named shared memory through the Win32 file-mapping calls, backed by POSIX
/// shared memory (page-file mappings only: the file must be INVALID_HANDLE_VALUE).
///
/// The object is private to the user (mode 0600, and one owned by anyone else
/// is refused). It lives until the process that created it closes its last
/// handle and unmaps its last view, or exits, whichever comes first; handles
/// and views in other processes keep their memory but no longer find the name.
/// A name left behind by a process that died is recognised as abandoned and
/// treated as absent. Close handles with CloseHandle.

#include "platform/Win32Types.h"

#if !defined(_WIN32)

struct SECURITY_ATTRIBUTES;

constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD PAGE_READWRITE = 0x04;

constexpr DWORD FILE_MAP_WRITE = 0x0002;
constexpr DWORD FILE_MAP_READ = 0x0004;
constexpr DWORD FILE_MAP_ALL_ACCESS = 0x000F001Fu;

constexpr DWORD ERROR_MAPPED_ALIGNMENT = 1132;

/// A new object: GetLastError() == ERROR_SUCCESS. An existing one of that name:
/// its handle (its size is kept) and GetLastError() == ERROR_ALREADY_EXISTS.
/// A null name makes an unnamed object. Size must be non-zero.
HANDLE CreateFileMappingA(HANDLE file, SECURITY_ATTRIBUTES* security, DWORD protect,
                          DWORD maximumSizeHigh, DWORD maximumSizeLow, LPCSTR name);
/// Null with ERROR_FILE_NOT_FOUND when there is no object of that name.
HANDLE OpenFileMappingA(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name);
/// bytes 0 maps from the offset to the end. The offset must be a multiple of
/// the page size. Writing through a view of a read-only handle is refused.
LPVOID MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow,
                     std::size_t bytes);
BOOL UnmapViewOfFile(LPCVOID address);

#endif
