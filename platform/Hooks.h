#pragma once
/// \file
/// Thread hooks: procedures that see the creation of every window of a thread
/// before the window gets its first message. Only WH_CBT with HCBT_CREATEWND.

#include "platform/Window.h"

#if !defined(_WIN32)

struct HHOOK__;
using HHOOK = HHOOK__*;
using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);

constexpr int WH_CBT = 5;
constexpr int HCBT_CREATEWND = 3;

constexpr DWORD ERROR_INVALID_HOOK_HANDLE = 1404;
constexpr DWORD ERROR_INVALID_HOOK_FILTER = 1426;
constexpr DWORD ERROR_INVALID_FILTER_PROC = 1427;

/// lParam of HCBT_CREATEWND; wParam is the new window.
struct CBT_CREATEWNDA
{
    CREATESTRUCTA* lpcs;
    HWND hwndInsertAfter;
};

/// Hooks the thread with that id (GetCurrentThreadId), or every thread of the
/// process for 0. The hook installed last is called first; a hook passes the
/// call on with CallNextHookEx. A non-zero result for HCBT_CREATEWND stops the
/// window from being created. The module is not needed and may be null.
HHOOK SetWindowsHookExA(int hookType, HOOKPROC procedure, HINSTANCE module, DWORD threadId);
/// Calls the hook after the one that is running on this thread (the hook
/// argument is not needed, as on Win32); 0 past the last hook or outside a hook.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
/// A hook may remove itself or another while it runs; the chain goes on from
/// where it was.
BOOL UnhookWindowsHookEx(HHOOK hook);

#endif
