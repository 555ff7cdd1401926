#include "platform/Hooks.h"

#include "platform/Clock.h"
#include "platform/NeverDestroyed.h"
#include "platform/posix/HookChain.h"

#include <cstdint>
#include <mutex>
#include <vector>

struct HHOOK__
{
    std::uint64_t order; // later hooks have larger numbers and run first
    int type;
    HOOKPROC procedure;
    DWORD threadId; // 0: every thread
};

namespace
{
struct HookTable
{
    std::mutex lock;
    std::vector<HHOOK> hooks;
    std::uint64_t nextOrder = 1;
};

HookTable& Table()
{
    static NeverDestroyed<HookTable> table; // hooks may be removed by static destructors
    return *table;
}

// The order numbers of the hooks running on this thread, innermost last.
// Numbers rather than pointers, so a hook that removes itself while running
// still lets CallNextHookEx find its successor.
thread_local std::vector<std::uint64_t> t_running;

// The hook that runs after the one numbered `below` (all hooks for UINT64_MAX).
HOOKPROC NextHook(int type, std::uint64_t below, std::uint64_t* order)
{
    HookTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    DWORD thread = GetCurrentThreadId();
    HHOOK best = nullptr;
    for (HHOOK hook : table.hooks)
        if (hook->type == type && hook->order < below &&
            (hook->threadId == 0 || hook->threadId == thread) &&
            (best == nullptr || hook->order > best->order))
            best = hook;
    if (best == nullptr)
        return nullptr;
    *order = best->order;
    return best->procedure;
}

LRESULT CallChain(int type, std::uint64_t below, int code, WPARAM wParam, LPARAM lParam)
{
    std::uint64_t order = 0;
    HOOKPROC procedure = NextHook(type, below, &order);
    if (procedure == nullptr)
        return 0;
    t_running.push_back(order);
    LRESULT result = procedure(code, wParam, lParam);
    t_running.pop_back();
    return result;
}
} // namespace

HHOOK SetWindowsHookExA(int hookType, HOOKPROC procedure, HINSTANCE, DWORD threadId)
{
    if (hookType != WH_CBT)
    {
        SetLastError(ERROR_INVALID_HOOK_FILTER);
        return nullptr;
    }
    if (procedure == nullptr)
    {
        SetLastError(ERROR_INVALID_FILTER_PROC);
        return nullptr;
    }
    HookTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    HHOOK hook = new HHOOK__{table.nextOrder++, hookType, procedure, threadId};
    table.hooks.push_back(hook);
    return hook;
}

LRESULT CallNextHookEx(HHOOK, int code, WPARAM wParam, LPARAM lParam)
{
    if (t_running.empty())
        return 0;
    return CallChain(WH_CBT, t_running.back(), code, wParam, lParam);
}

BOOL UnhookWindowsHookEx(HHOOK hook)
{
    HookTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    for (auto it = table.hooks.begin(); it != table.hooks.end(); ++it)
    {
        if (*it == hook)
        {
            delete hook;
            table.hooks.erase(it);
            return TRUE;
        }
    }
    SetLastError(ERROR_INVALID_HOOK_HANDLE);
    return FALSE;
}

bool RunCbtCreateWindowHooks(HWND window, CREATESTRUCTA* create)
{
    CBT_CREATEWNDA info{create, nullptr};
    return CallChain(WH_CBT, UINT64_MAX, HCBT_CREATEWND, reinterpret_cast<WPARAM>(window),
                     reinterpret_cast<LPARAM>(&info)) == 0;
}
