#pragma once
/// \file
/// Files and folders through Win32-shaped calls on POSIX (on Windows, the
/// system's own). Paths accept both '\' and '/' as separators. A file HANDLE
/// is a record of this layer around a file descriptor (opened close-on-exec);
/// CloseHandle releases it.
///
/// The share flags (FILE_SHARE_READ, FILE_SHARE_WRITE) are accepted and
/// ignored: POSIX has no mandatory sharing modes, so another process may
/// always open and write a file that we have open.

#include "platform/Export.h"
#include "platform/Win32Types.h"

#include <string>

#if !defined(_WIN32)

constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;

constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000u;

constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFFu;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFFu;

constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_NEGATIVE_SEEK = 131;

struct SECURITY_ATTRIBUTES;

/// Opens or creates a file; INVALID_HANDLE_VALUE and GetLastError on failure.
/// A folder cannot be opened as a file (ERROR_ACCESS_DENIED).
HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security,
                   DWORD creation, DWORD flags, HANDLE templateFile);
/// The same with a 16-bit name, which is handed to the system as UTF-8.
HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security,
                   DWORD creation, DWORD flags, HANDLE templateFile);
/// Reads until toRead bytes or the end of the file; *read 0 at the end is success.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, DWORD* read, void* overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, DWORD* written, void* overlapped);
/// Moves by the 32-bit distance (or the 64-bit one made with distanceHigh) and
/// returns the low 32 bits of the new position, INVALID_SET_FILE_POINTER on failure.
/// Without distanceHigh a position that needs more than 32 bits is refused;
/// with it, the high half of the new position is stored there.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method);
/// The low 32 bits of the size (high half into sizeHigh when given), or
/// INVALID_FILE_SIZE on failure.
DWORD GetFileSize(HANDLE file, DWORD* sizeHigh);
BOOL FlushFileBuffers(HANDLE file);
BOOL CloseHandle(HANDLE handle);

/// The current folder's length without the zero when it fits in bufferSize,
/// else the size needed with the zero (buffer untouched); 0 on failure.
DWORD GetCurrentDirectoryA(DWORD bufferSize, LPSTR buffer);
BOOL SetCurrentDirectoryA(LPCSTR path);
/// Makes one folder (not its parents); ERROR_ALREADY_EXISTS if it is there.
BOOL CreateDirectoryA(LPCSTR path, SECURITY_ATTRIBUTES* security);

/// The full path of the running executable (module must be null). A path
/// longer than the buffer is cut, zero-terminated, and reported with size and
/// ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
/// The program's own module for a null name; other names are not found
/// (ERROR_MOD_NOT_FOUND: libraries are reached through LoadLibraryA).
HMODULE GetModuleHandleA(LPCSTR moduleName);

#endif

// Not Win32: the separator this system's own paths are built with, and a
// path with every separator turned into it ('\' into '/' for POSIX calls,
// '/' into '\' on Windows).
#if defined(_WIN32)
constexpr char NativePathSeparator = '\\';
#else
constexpr char NativePathSeparator = '/';
#endif
KORVEX_API std::string ToNativePath(const char* path);
