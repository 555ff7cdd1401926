#pragma once
/// \file
/// The one registry key the engine reads: the per-user "Shell Folders" of
/// Explorer. Its "AppData" value is the XDG data folder ($XDG_DATA_HOME, else
/// ~/.local/share). Every other key is reported as missing.

#include "platform/Win32Types.h"

#if !defined(_WIN32)

inline HKEY const HKEY_CURRENT_USER =
    reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u));
constexpr DWORD KEY_READ = 0x20019;
constexpr DWORD KEY_QUERY_VALUE = 0x0001;
constexpr DWORD REG_SZ = 1;

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, DWORD access, HKEY* result);
/// Copies the value with its terminating zero; ERROR_MORE_DATA when it does not fit.
LONG RegQueryValueExA(HKEY key, LPCSTR name, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* dataSize);
LONG RegCloseKey(HKEY key);

#endif
