/*
 * Keeps one process's window classes, windows and posted messages in a single shared state and
 * runs window procedures from it. A class must be registered before a window of it can be created;
 * the window then gets its creation messages at once, through the same direct call that later
 * sends and dispatches use. Posted messages wait in a queue until a message loop takes them out
 * and dispatches them. Titles of top-level windows also go to WindowDirectory, through which
 * windows of other processes are found and sent messages.
 */
#include "platform/Window.h"

#include "platform/posix/WindowDirectory.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct HWND__
{
    // A copy of the class, so unregistering the class leaves existing windows with a working
    // procedure.
    WNDCLASSA windowClass{};
    std::string className;
    std::string title;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr;
    HINSTANCE instance = nullptr;
    bool published = false;
};

namespace
{
struct WindowState
{
    std::map<std::string, WNDCLASSA> classes;
    // The handle is the record's address; holding records by pointer keeps handles valid when the
    // vector grows or closes a gap.
    std::vector<std::unique_ptr<HWND__>> windows;
    std::deque<MSG> posted;
    // Quit is a flag and not a queue entry: repeated requests merge into one, and the latest exit
    // code wins.
    bool quitPosted = false;
    int quitCode = 0;
};

WindowState& State()
{
    static WindowState state;
    return state;
}

// Only compares addresses and never reads through the handle, so a stale or remote one simply
// gives null.
HWND__* FindLocal(HWND window)
{
    for (auto& w : State().windows)
        if (w.get() == window)
            return w.get();
    return nullptr;
}

bool Matches(const MSG& msg, HWND window, UINT filterMin, UINT filterMax)
{
    if (window != nullptr && msg.hwnd != window)
        return false;
    // Both bounds zero mean no range filter; otherwise both ends are included, so 0x100 to 0x108
    // accepts 0x108 but not 0x109.
    if (filterMin == 0 && filterMax == 0)
        return true;
    return msg.message >= filterMin && msg.message <= filterMax;
}

bool TakePosted(MSG* msg, HWND window, UINT filterMin, UINT filterMax, bool remove)
{
    WindowState& state = State();
    auto it = std::find_if(state.posted.begin(), state.posted.end(),
                           [&](const MSG& m) { return Matches(m, window, filterMin, filterMax); });
    if (it != state.posted.end())
    {
        *msg = *it;
        if (remove)
            state.posted.erase(it);
        return true;
    }
    // Reached only when no queued message matches, so matching posts are delivered before the
    // quit. The window and range filters do not hold WM_QUIT back.
    if (state.quitPosted)
    {
        *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(state.quitCode), 0, 0, {0, 0}};
        if (remove)
            state.quitPosted = false;
        return true;
    }
    return false;
}
} // namespace

ATOM RegisterClassA(const WNDCLASSA* windowClass)
{
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr ||
        windowClass->lpfnWndProc == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto& classes = State().classes;
    // A duplicate name leaves the class registered first unchanged.
    if (!classes.emplace(windowClass->lpszClassName, *windowClass).second)
    {
        SetLastError(ERROR_ALREADY_EXISTS);
        return 0;
    }
    return static_cast<ATOM>(classes.size());
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE)
{
    return className != nullptr && State().classes.erase(className) > 0 ? TRUE : FALSE;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param)
{
    WindowState& state = State();
    auto cls = className ? state.classes.find(className) : state.classes.end();
    if (cls == state.classes.end())
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }

    auto record = std::make_unique<HWND__>();
    record->windowClass = cls->second;
    record->className = cls->first;
    record->title = windowName ? windowName : "";
    record->style = style;
    record->exStyle = exStyle;
    record->parent = parent;
    record->instance = instance;
    HWND window = record.get();
    // The record must be in the table before the first message, because SendMessageA looks the
    // handle up there.
    state.windows.push_back(std::move(record));

    // The fields run height before width and y before x. The structure lives on this stack frame,
    // so a window procedure may use the pointer only while it handles the two creation messages.
    CREATESTRUCTA create{param,       instance, menu,  parent, height,
                         width,       y,        x,     static_cast<LONG>(style),
                         windowName,  className, exStyle};
    LPARAM createParam = reinterpret_cast<LPARAM>(&create);
    // The two messages refuse differently: WM_NCCREATE by returning 0, in which case WM_CREATE is
    // not sent, and WM_CREATE by returning -1.
    if (!SendMessageA(window, WM_NCCREATE, 0, createParam) ||
        SendMessageA(window, WM_CREATE, 0, createParam) == -1)
    {
        DestroyWindow(window);
        return nullptr;
    }
    // Published only after both creation messages succeeded; a window with a parent or with
    // WS_CHILD stays local.
    if (parent == nullptr && (style & WS_CHILD) == 0)
        window->published = WindowDirectory::Publish(window, window->title);
    return window;
}

BOOL DestroyWindow(HWND window)
{
    HWND__* record = FindLocal(window);
    if (record == nullptr)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (record->published)
        WindowDirectory::Withdraw(window);
    // The record is still in the table here, so the procedure can use its handle during both
    // messages.
    SendMessageA(window, WM_DESTROY, 0, 0);
    SendMessageA(window, WM_NCDESTROY, 0, 0);

    WindowState& state = State();
    // Runs after the handlers so that anything they posted to this window goes too. A message left
    // behind could otherwise reach a later window allocated at the same address.
    state.posted.erase(std::remove_if(state.posted.begin(), state.posted.end(),
                                      [&](const MSG& m) { return m.hwnd == window; }),
                       state.posted.end());
    state.windows.erase(std::find_if(state.windows.begin(), state.windows.end(),
                                     [&](const auto& w) { return w.get() == window; }));
    return TRUE;
}

BOOL IsWindow(HWND window)
{
    return FindLocal(window) != nullptr || WindowDirectory::IsRemote(window);
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM)
{
    switch (message)
    {
    // CreateWindowExA takes 0 as a refusal, so a procedure that passes this message on needs TRUE
    // here. WM_CREATE can take the default 0, since only -1 refuses it.
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    default:
        return 0;
    }
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName)
{
    for (auto& w : State().windows)
    {
        // Child windows are skipped; among the others the oldest match wins, and a null argument
        // matches anything.
        if (w->parent != nullptr)
            continue;
        if (className != nullptr && w->className != className)
            continue;
        if (windowName != nullptr && w->title != windowName)
            continue;
        return w.get();
    }
    // Other processes publish titles only, so a class name cannot narrow the search there.
    if (windowName == nullptr)
        return nullptr;
    return WindowDirectory::FindRemote(windowName);
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Runs the procedure directly, before returning and without touching the queue, so a procedure
    // can be re-entered while it handles another message.
    if (HWND__* record = FindLocal(window))
        return record->windowClass.lpfnWndProc(window, message, wParam, lParam);
    if (WindowDirectory::IsRemote(window))
        return WindowDirectory::SendRemote(window, message, wParam, lParam);
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A null window is accepted and queues a message that belongs to no window. Unlike
    // SendMessageA, this refuses windows of other processes.
    if (window != nullptr && FindLocal(window) == nullptr)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    State().posted.push_back(MSG{window, message, wParam, lParam, 0, {0, 0}});
    WindowDirectory::Wake();
    return TRUE;
}

void PostQuitMessage(int exitCode)
{
    State().quitPosted = true;
    State().quitCode = exitCode;
    WindowDirectory::Wake();
}

BOOL PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    WindowDirectory::ServeIncoming(0);
    return TakePosted(msg, window, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0) ? TRUE
                                                                                        : FALSE;
}

BOOL GetMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax)
{
    if (msg == nullptr)
        return -1;
    // The queue is checked before each wait, so a message already posted is returned without
    // waiting.
    while (!TakePosted(msg, window, filterMin, filterMax, true))
        WindowDirectory::ServeIncoming(-1);
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL TranslateMessage(const MSG*)
{
    return FALSE;
}

LRESULT DispatchMessageA(const MSG* msg)
{
    // Messages without a window are dropped here; a loop that expects them must handle them before
    // dispatching.
    if (msg == nullptr || msg->hwnd == nullptr)
        return 0;
    return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}
