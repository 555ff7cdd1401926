/*
 * Provides the Win32 window and message functions on top of records held in memory, with an SDL
 * window for each top-level window once it is shown. Classes, windows, posted messages and the
 * active window live in one WindowState, which has no lock of its own. Posted messages wait in its
 * queue until GetMessageA or PeekMessageA takes them, and DispatchMessageA passes them to Send,
 * which calls the window's procedure. A handle is the address of its record, and a procedure may
 * destroy its window, so code that goes on after sending a message must look the window up again
 * before touching the record.
 */
#include "platform/Window.h"

#include "platform/Clock.h"
#include "platform/Input.h"
#include "platform/Library.h"
#include "platform/NeverDestroyed.h"
#include "platform/posix/HookChain.h"
#include "platform/posix/WindowDirectory.h"
#include "platform/sdl/SdlVideo.h"
#include "platform/sdl/WindowRecord.h"

#include <SDL.h>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The size used when the creator passes CW_USEDEFAULT as width.
constexpr int DefaultWidth = 640;
constexpr int DefaultHeight = 480;

struct WindowState
{
    std::map<std::string, WNDCLASSA> classes;
    // Held by pointer so that a record keeps its address, which is its handle, while the vector
    // grows or shrinks.
    std::vector<std::unique_ptr<HWND__>> windows;
    // Stand-ins for windows of other processes, one per socket, kept for the
    // life of the process so that a handle once found stays a valid pointer.
    std::vector<std::unique_ptr<HWND__>> remotes;
    // Oldest first, except for what PostFirst puts at the front.
    std::deque<MSG> posted;
    // A flag and not a queue entry, so that messages already posted are handed out before WM_QUIT.
    bool quitPosted = false;
    int quitCode = 0;
    // Null when none of our windows is active. Forget clears it, so it does not outlive its
    // record.
    HWND active = nullptr;
};

// Never destroyed: a log line sent while the process exits looks windows up.
WindowState& State()
{
    static NeverDestroyed<WindowState> state;
    return *state;
}

// Compares addresses without reading through the handle, so any value may be passed in.
HWND__* FindRemoteRecord(HWND window)
{
    for (auto& w : State().remotes)
        if (w.get() == window)
            return w.get();
    return nullptr;
}

// The same socket gives the same handle again, so callers can compare the handles of two searches.
HWND RemoteHandle(const std::string& socketName)
{
    auto& remotes = State().remotes;
    for (auto& w : remotes)
        if (w->remote == socketName)
            return w.get();
    remotes.push_back(std::make_unique<HWND__>());
    remotes.back()->remote = socketName;
    return remotes.back().get();
}

// The last step of a window's life: afterwards the handle points at freed memory. The window must
// still be in the list, since its entry is erased without a check.
void Forget(HWND window)
{
    WindowState& state = State();
    state.posted.erase(std::remove_if(state.posted.begin(), state.posted.end(),
                                      [&](const MSG& m) { return m.hwnd == window; }),
                       state.posted.end());
    if (state.active == window)
        state.active = nullptr;
    // Before the record is erased, because Detach finds the SDL window through it.
    SdlVideo::Detach(window);
    state.windows.erase(std::find_if(state.windows.begin(), state.windows.end(),
                                     [&](const auto& w) { return w.get() == window; }));
}

// Windows of this kind get an SDL window of their own.
bool IsTopLevel(const HWND__* record)
{
    return record->parent == nullptr && (record->style & WS_CHILD) == 0;
}

// The window must match exactly; messages for its children do not count. Two zero limits mean no
// filter, otherwise both ends of the range are included.
bool Matches(const MSG& msg, HWND window, UINT filterMin, UINT filterMax)
{
    if (window != nullptr && msg.hwnd != window)
        return false;
    if (filterMin == 0 && filterMax == 0)
        return true;
    return msg.message >= filterMin && msg.message <= filterMax;
}

bool TakePosted(MSG* msg, HWND window, UINT filterMin, UINT filterMax, bool remove)
{
    WindowState& state = State();
    // The oldest match is taken; messages that do not match keep their place and order.
    auto it = std::find_if(state.posted.begin(), state.posted.end(),
                           [&](const MSG& m) { return Matches(m, window, filterMin, filterMax); });
    if (it != state.posted.end())
    {
        *msg = *it;
        if (remove)
            state.posted.erase(it);
        return true;
    }
    // Reached when no posted message matches. The window and the filter are not looked at, so a
    // filtered loop sees the quit as well.
    if (state.quitPosted)
    {
        *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(state.quitCode), 0, 0, {0, 0}};
        if (remove)
            state.quitPosted = false;
        return true;
    }
    return false;
}

// WM_PAINT is not queued: it is made up for a window with an invalid region
// when nothing else is waiting, and stays until the region is validated.
bool TakePaint(MSG* msg, HWND window, UINT filterMin, UINT filterMax)
{
    // In order of creation: a window that stays invalid comes up again each time and holds back
    // the painting of later ones.
    for (auto& w : State().windows)
    {
        if (!w->invalid || w->destroying)
            continue;
        // Built first so that the caller's filter applies to it too: a loop asking just for key
        // messages gets no WM_PAINT.
        MSG paint{w.get(), WM_PAINT, 0, 0, 0, {0, 0}};
        if (!Matches(paint, window, filterMin, filterMax))
            continue;
        *msg = paint;
        return true;
    }
    return false;
}

// The record's size is the client size, as no frame is counted in it.
RECT ClientArea(const HWND__* record)
{
    return RECT{0, 0, record->width, record->height};
}

void Invalidate(HWND__* record, const RECT* rect, bool erase)
{
    // As in Win32: a hidden window keeps no invalid region, and showing it
    // invalidates it whole.
    if ((record->style & WS_VISIBLE) == 0)
        return;
    RECT area = ClientArea(record);
    RECT add = rect ? *rect : area;
    // Clipped to the client area: in a 640 by 480 window {600, 400, 700, 500} becomes {600, 400,
    // 640, 480}. A rectangle wholly outside comes out empty and is ignored.
    add.left = std::max(add.left, area.left);
    add.top = std::max(add.top, area.top);
    add.right = std::min(add.right, area.right);
    add.bottom = std::min(add.bottom, area.bottom);
    if (add.left >= add.right || add.top >= add.bottom)
        return;
    if (!record->invalid)
        record->invalidRect = add;
    else
    {
        // One rectangle stands for the whole region, so it grows to enclose both: {0, 0, 10, 10}
        // and {100, 100, 110, 110} make {0, 0, 110, 110}.
        RECT& r = record->invalidRect;
        r.left = std::min(r.left, add.left);
        r.top = std::min(r.top, add.top);
        r.right = std::max(r.right, add.right);
        r.bottom = std::max(r.bottom, add.bottom);
    }
    record->invalid = true;
    // Once asked for, an erase stays requested until the whole region is validated.
    record->eraseRequested = record->eraseRequested || erase;
    // A waiting message loop has to look again, as there is no queued message to tell it about the
    // painting.
    WindowDirectory::Wake();
}

HWND__* FindOrFail(HWND window)
{
    HWND__* record = WindowCore::FindLocal(window);
    if (record == nullptr)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return record;
}

// Changes reported by SDL are posted, so they wait their turn in the queue; changes the program
// makes itself are sent, so the procedure has seen them when the call returns.
void Deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool post)
{
    if (post)
        PostMessageA(window, message, wParam, lParam);
    else
        SendMessageA(window, message, wParam, lParam);
}

// The message comes last because, when sent, it may destroy the window, after which the record
// must not be used.
void SizeChanged(HWND__* record, WPARAM kind, bool post)
{
    if (record->windowClass.style & (CS_HREDRAW | CS_VREDRAW))
        Invalidate(record, nullptr, true);
    Deliver(record, WM_SIZE, kind, MAKELPARAM(record->width, record->height), post);
}

// Returns whether the window was visible before, as ShowWindow does. FALSE can therefore also mean
// success; a failure to open the SDL window sets the last error.
BOOL Show(HWND__* record, int command)
{
    const bool wasVisible = (record->style & WS_VISIBLE) != 0;
    if (command == SW_HIDE)
    {
        if (!wasVisible)
            return FALSE;
        // Cleared before the message, so the procedure already finds the window hidden. The
        // invalid region goes too, as a hidden window keeps none.
        record->style &= ~WS_VISIBLE;
        record->invalid = false;
        if (record->sdl != nullptr)
            SDL_HideWindow(record->sdl);
        SendMessageA(record, WM_SHOWWINDOW, FALSE, 0);
        // Only the address is compared, which holds even if the message destroyed the window:
        // Forget has then cleared the active window.
        if (State().active == record)
            WindowCore::SetActive(nullptr, WA_INACTIVE, false);
        return TRUE;
    }

    // The SDL window is made at the first showing, so a window that is never shown needs no
    // display. Children get none.
    if (IsTopLevel(record) && record->sdl == nullptr)
    {
        // Attach fails unless video runs, so Start comes first. On failure the visible style stays
        // clear, which is how CreateWindowExA notices.
        if (!SdlVideo::Start() || !SdlVideo::Attach(record))
        {
            SetLastError(ERROR_GEN_FAILURE);
            return FALSE;
        }
    }
    // Has to precede Invalidate below, which ignores windows without this style.
    record->style |= WS_VISIBLE;
    if (record->sdl != nullptr)
    {
        SDL_ShowWindow(record->sdl);
        if (command == SW_MINIMIZE || command == SW_SHOWMINIMIZED)
            SDL_MinimizeWindow(record->sdl);
        else if (command == SW_MAXIMIZE)
            SDL_MaximizeWindow(record->sdl);
        else if (command == SW_RESTORE)
            SDL_RestoreWindow(record->sdl);
    }
    // Showing a visible window again neither sends the message nor repaints.
    if (!wasVisible)
    {
        SendMessageA(record, WM_SHOWWINDOW, TRUE, 0);
        Invalidate(record, nullptr, true);
    }
    // SW_SHOWMINIMIZED is not among the exceptions, so it does activate the window. A child is not
    // activated by showing it.
    const bool activates = command != SW_SHOWNOACTIVATE && command != SW_SHOWNA &&
                           command != SW_MINIMIZE && IsTopLevel(record);
    if (activates && State().active != record)
        WindowCore::SetActive(record, WA_ACTIVE, false);
    return wasVisible ? TRUE : FALSE;
}
} // namespace

namespace WindowCore
{
// Compares addresses only, so an old handle can be passed and gives null once its record is gone.
// A window in the middle of its destruction is still found; callers to whom that matters check
// destroying.
HWND__* FindLocal(HWND window)
{
    if (window == nullptr)
        return nullptr;
    for (auto& w : State().windows)
        if (w.get() == window)
            return w.get();
    return nullptr;
}

// Tells the old window first, then the new one, each with the other's handle. Null as the new
// window means that none of ours is active.
void SetActive(HWND window, WORD how, bool post)
{
    WindowState& state = State();
    HWND previous = state.active;
    if (previous == window)
        return;
    // Stored before any message goes out, so a procedure that asks sees the new state, and a
    // nested call for the same window returns at once.
    state.active = window;
    if (previous != nullptr)
        Deliver(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(window),
                post);
    if (window != nullptr)
        Deliver(window, WM_ACTIVATE, MAKEWPARAM(how, 0), reinterpret_cast<LPARAM>(previous), post);
}

// Takes over a position that the window system reports. False when it is already known, as after
// SetWindowPos, which stores it before telling SDL; the program then gets no second WM_MOVE.
bool NoteMoved(HWND window, int x, int y)
{
    HWND__* record = FindLocal(window);
    if (record == nullptr || (record->x == x && record->y == y))
        return false;
    record->x = x;
    record->y = y;
    PostMessageA(window, WM_MOVE, 0, MAKELPARAM(x, y));
    return true;
}

bool NoteResized(HWND window, int width, int height)
{
    HWND__* record = FindLocal(window);
    if (record == nullptr || (record->width == width && record->height == height))
        return false;
    record->width = width;
    record->height = height;
    // Posted, since this runs while SDL's events are being translated.
    SizeChanged(record, SIZE_RESTORED, true);
    return true;
}

// Puts a message before all waiting ones, so the character of a key comes ahead of the next key.
// The window is not checked here; the caller must have done so.
void PostFirst(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    State().posted.push_front(MSG{window, message, wParam, lParam, GetTickCount(), {0, 0}});
    WindowDirectory::Wake();
}
} // namespace WindowCore

ATOM RegisterClassA(const WNDCLASSA* windowClass)
{
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr ||
        windowClass->lpfnWndProc == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto& classes = State().classes;
    // A name already taken is left as it was and the call fails. The structure is copied, but its
    // pointers still belong to the caller, so windows take their class name from the map's key.
    if (!classes.emplace(windowClass->lpszClassName, *windowClass).second)
    {
        SetLastError(ERROR_ALREADY_EXISTS);
        return 0;
    }
    // Not zero on success, but otherwise without use here: classes are looked up by name.
    return static_cast<ATOM>(classes.size());
}

// Existing windows are not affected, as each record took its own copy of the class.
BOOL UnregisterClassA(LPCSTR className, HINSTANCE)
{
    return className != nullptr && State().classes.erase(className) > 0 ? TRUE : FALSE;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param)
{
    WindowState& state = State();
    auto cls = className ? state.classes.find(className) : state.classes.end();
    if (cls == state.classes.end())
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    if (parent != nullptr && WindowCore::FindLocal(parent) == nullptr)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Other windows do not open an SDL window, so they can be created without a display.
    const bool topLevel = parent == nullptr && (style & WS_CHILD) == 0;
    const bool showNow = (style & WS_VISIBLE) != 0;
    // Fail before any message when the window could never be shown, so the
    // procedure is not left half set up for a window that does not exist.
    SdlVideo::ClearError();
    if (topLevel && showNow && !SdlVideo::Start())
    {
        SetLastError(ERROR_GEN_FAILURE);
        return nullptr;
    }

    auto record = std::make_unique<HWND__>();
    record->windowClass = cls->second;
    record->className = cls->first;
    record->title = windowName ? windowName : "";
    record->procedure = cls->second.lpfnWndProc;
    // Visible once shown, at the end of creation.
    record->style = style & ~WS_VISIBLE;
    record->exStyle = exStyle;
    record->parent = parent;
    record->instance = instance;
    // x alone decides for both coordinates: CW_USEDEFAULT with y = 50 gives 0, 0. Below, width
    // decides for height in the same way, and negative sizes become 0.
    record->x = x == CW_USEDEFAULT ? 0 : x;
    record->y = x == CW_USEDEFAULT ? 0 : y;
    record->width = width == CW_USEDEFAULT ? DefaultWidth : std::max(width, 0);
    record->height = width == CW_USEDEFAULT ? DefaultHeight : std::max(height, 0);
    // Taken before the move, which leaves the unique_ptr empty.
    HWND window = record.get();
    state.windows.push_back(std::move(record));

    // Carries the style as the caller gave it, WS_VISIBLE included, although the record does not
    // have that bit yet. It lives on this stack frame, so a procedure must not keep its address.
    CREATESTRUCTA create{param,      instance,       menu,
                         parent,     window->height, window->width,
                         window->y,  window->x,      static_cast<LONG>(style),
                         windowName, className,      exStyle};
    // Thread hooks see the window before it gets any message and may veto it.
    if (!RunCbtCreateWindowHooks(window, &create))
    {
        Forget(window);
        SetLastError(ERROR_GEN_FAILURE);
        return nullptr;
    }
    LPARAM createParam = reinterpret_cast<LPARAM>(&create);
    if (!SendMessageA(window, WM_NCCREATE, 0, createParam))
    {
        // Refused before it fully existed: only the last message is sent.
        window->destroying = true;
        SendMessageA(window, WM_NCDESTROY, 0, 0);
        Forget(window);
        return nullptr;
    }
    // By now the window has accepted WM_NCCREATE, so it goes the full way with WM_DESTROY and
    // WM_NCDESTROY.
    if (SendMessageA(window, WM_CREATE, 0, createParam) == -1)
    {
        DestroyWindow(window);
        return nullptr;
    }
    // The procedure may have destroyed the window while it was being created.
    if (WindowCore::FindLocal(window) == nullptr || window->destroying)
        return nullptr;
    if (showNow)
        Show(window, SW_SHOW);
    // Showing sends WM_SHOWWINDOW and WM_ACTIVATE, and either may have ended the window.
    if (WindowCore::FindLocal(window) == nullptr)
        return nullptr;
    if (showNow && (window->style & WS_VISIBLE) == 0)
    {
        // The SDL window was refused although video runs; keep SDL's reason.
        std::string reason = GetPlatformErrorText();
        DestroyWindow(window);
        SdlVideo::SetError(reason);
        SetLastError(ERROR_GEN_FAILURE);
        return nullptr;
    }
    // Last, so that other processes cannot find a window that is half created or about to fail.
    if (topLevel)
        window->published = WindowDirectory::Publish(window, window->title);
    return window;
}

BOOL DestroyWindow(HWND window)
{
    HWND__* record = WindowCore::FindLocal(window);
    // The flag also stops a second call from inside WM_DESTROY, which would otherwise send the
    // messages again and free the record twice.
    if (record == nullptr || record->destroying)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    record->destroying = true;
    // Other processes stop finding it before it starts going away.
    if (record->published)
        WindowDirectory::Withdraw(window);
    SendMessageA(window, WM_DESTROY, 0, 0);

    // Collected first, because destroying a child changes the list being walked. A child that has
    // gone in the meantime is simply not found by the nested call.
    std::vector<HWND> children;
    for (auto& w : State().windows)
        if (w->parent == window)
            children.push_back(w.get());
    for (HWND child : children)
        DestroyWindow(child);

    // A parent hears WM_DESTROY before its children and WM_NCDESTROY after them: parent, child,
    // child, parent. It can thus still reach its children in the first and has none left in the
    // last.
    SendMessageA(window, WM_NCDESTROY, 0, 0);
    Forget(window);
    return TRUE;
}

BOOL IsWindow(HWND window)
{
    if (WindowCore::FindLocal(window) != nullptr)
        return TRUE;
    HWND__* remote = FindRemoteRecord(window);
    return remote != nullptr && WindowDirectory::RemoteExists(remote->remote) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window)
{
    HWND__* record = WindowCore::FindLocal(window);
    return record != nullptr && (record->style & WS_VISIBLE) != 0 ? TRUE : FALSE;
}

BOOL IsWindowShared(HWND window)
{
    HWND__* record = WindowCore::FindLocal(window);
    return record != nullptr && record->published ? TRUE : FALSE;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM lParam)
{
    // As in Win32: without a window of ours every message is answered with 0,
    // WM_NCCREATE too.
    if (WindowCore::FindLocal(window) == nullptr)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (message)
    {
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_PAINT:
        // Without this a procedure that does not paint would get the same WM_PAINT again at once.
        ValidateRect(window, nullptr);
        return 0;
    case WM_SETCURSOR:
        if (HWND__* record = WindowCore::FindLocal(window))
        {
            // TRUE tells the sender that the pointer is set. Outside the client area, or for a
            // class without a cursor, the pointer stays as it is.
            if (LOWORD(static_cast<std::uintptr_t>(lParam)) == HTCLIENT &&
                record->windowClass.hCursor != nullptr)
            {
                SetCursor(record->windowClass.hCursor);
                return TRUE;
            }
        }
        return FALSE;
    default:
        return 0;
    }
}

BOOL ShowWindow(HWND window, int command)
{
    HWND__* record = FindOrFail(window);
    if (record == nullptr)
        return FALSE;
    // Whatever error text is there afterwards then belongs to this call.
    SdlVideo::ClearError();
    return Show(record, command);
}

// The window to place this one behind is ignored; no stacking order is kept.
BOOL SetWindowPos(HWND window, HWND, int x, int y, int width, int height, UINT flags)
{
    HWND__* record = FindOrFail(window);
    if (record == nullptr)
        return FALSE;
    // Both are decided and stored before any message, so WM_MOVE already finds the new size. SDL's
    // later events carry the same numbers and are dropped as no change.
    const bool move = (flags & SWP_NOMOVE) == 0 && (record->x != x || record->y != y);
    const bool size = (flags & SWP_NOSIZE) == 0 && (record->width != std::max(width, 0) ||
                                                    record->height != std::max(height, 0));
    if (move)
    {
        record->x = x;
        record->y = y;
        if (record->sdl != nullptr)
            SDL_SetWindowPosition(record->sdl, x, y);
    }
    if (size)
    {
        record->width = std::max(width, 0);
        record->height = std::max(height, 0);
        if (record->sdl != nullptr)
            SDL_SetWindowSize(record->sdl, record->width, record->height);
    }
    if (move)
        SendMessageA(window, WM_MOVE, 0, MAKELPARAM(record->x, record->y));
    // WM_MOVE may have destroyed the window; the same check precedes each later use of the record.
    if (size && WindowCore::FindLocal(window) != nullptr)
        SizeChanged(record, SIZE_RESTORED, false);
    if ((flags & SWP_SHOWWINDOW) && WindowCore::FindLocal(window) != nullptr)
    {
        Show(record, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
        // Show returns the earlier visibility, so success is read from the state.
        return IsWindowVisible(window);
    }
    if ((flags & SWP_HIDEWINDOW) && WindowCore::FindLocal(window) != nullptr)
        Show(record, SW_HIDE);
    return TRUE;
}

// Leaves the rectangle as it is: a record's size is its client size, so nothing is to be added for
// a frame.
BOOL AdjustWindowRectEx(RECT* rect, DWORD, BOOL, DWORD)
{
    if (rect == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom)
{
    if (rect == nullptr)
        return FALSE;
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(RECT* rect)
{
    return SetRect(rect, 0, 0, 0, 0);
}

// Null counts as empty, and so does a rectangle without width or height, such as {5, 5, 5, 9}.
BOOL IsRectEmpty(const RECT* rect)
{
    return rect == nullptr || rect->right <= rect->left || rect->bottom <= rect->top ? TRUE : FALSE;
}

BOOL GetClientRect(HWND window, RECT* rect)
{
    HWND__* record = FindOrFail(window);
    if (record == nullptr || rect == nullptr)
        return FALSE;
    *rect = ClientArea(record);
    return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect)
{
    HWND__* record = FindOrFail(window);
    if (record == nullptr || rect == nullptr)
        return FALSE;
    *rect = RECT{record->x, record->y, record->x + record->width, record->y + record->height};
    return TRUE;
}

namespace
{
// Client coordinates and the screen differ by the positions of the window
// and of every parent.
BOOL OffsetByPosition(HWND window, POINT* point, int sign)
{
    HWND__* record = FindOrFail(window);
    if (record == nullptr || point == nullptr)
        return FALSE;
    // A child at (10, 20) in a parent at (100, 50) takes client point (1, 2) to (111, 72); with
    // sign -1 the same walk leads back. It ends when there is no parent.
    for (HWND__* r = record; r != nullptr; r = WindowCore::FindLocal(r->parent))
    {
        point->x += sign * r->x;
        point->y += sign * r->y;
    }
    return TRUE;
}
} // namespace

BOOL ClientToScreen(HWND window, POINT* point)
{
    return OffsetByPosition(window, point, 1);
}

BOOL ScreenToClient(HWND window, POINT* point)
{
    return OffsetByPosition(window, point, -1);
}

HWND GetParent(HWND window)
{
    HWND__* record = FindOrFail(window);
    return record != nullptr ? record->parent : nullptr;
}

HWND GetActiveWindow()
{
    return State().active;
}

// 0 can be a stored value or a failure.
LONG_PTR GetWindowLongPtrA(HWND window, int index)
{
    HWND__* record = FindOrFail(window);
    if (record == nullptr)
        return 0;
    switch (index)
    {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(record->procedure);
    case GWL_STYLE:
        return static_cast<LONG_PTR>(record->style);
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(record->exStyle);
    case GWLP_USERDATA:
        return record->userData;
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value)
{
    HWND__* record = FindOrFail(window);
    if (record == nullptr)
        return 0;
    // Returned at the end, so code that replaces the procedure can pass messages on to the old one
    // with CallWindowProcA.
    LONG_PTR previous = GetWindowLongPtrA(window, index);
    switch (index)
    {
    case GWLP_WNDPROC:
        if (value == 0)
        {
            // A window without a procedure could not take another message.
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        record->procedure = reinterpret_cast<WNDPROC>(value);
        break;
    case GWL_STYLE:
        // Changes the record alone: setting or clearing WS_VISIBLE here does not show or hide the
        // SDL window.
        record->style = static_cast<DWORD>(value);
        break;
    case GWL_EXSTYLE:
        record->exStyle = static_cast<DWORD>(value);
        break;
    case GWLP_USERDATA:
        record->userData = value;
        break;
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return previous;
}

LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return procedure != nullptr ? procedure(window, message, wParam, lParam) : 0;
}

BOOL IsDialogMessageA(HWND, MSG*)
{
    // Tells the caller to translate and dispatch the message itself.
    return FALSE;
}

int GetSystemMetrics(int index)
{
    if (index != SM_CXSCREEN && index != SM_CYSCREEN)
        return 0;
    SDL_DisplayMode mode{};
    // Asking for the screen size starts video, even before there is a window. Without a display
    // the answer is 0.
    if (!SdlVideo::Start() || SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return 0;
    return index == SM_CXSCREEN ? mode.w : mode.h;
}

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase)
{
    if (window == nullptr)
    {
        // As in Win32: every window.
        for (auto& w : State().windows)
            Invalidate(w.get(), rect, erase != FALSE);
        return TRUE;
    }
    HWND__* record = FindOrFail(window);
    if (record == nullptr)
        return FALSE;
    Invalidate(record, rect, erase != FALSE);
    return TRUE;
}

BOOL ValidateRect(HWND window, const RECT* rect)
{
    HWND__* record = FindOrFail(window);
    if (record == nullptr)
        return FALSE;
    if (!record->invalid)
        return TRUE;
    RECT& r = record->invalidRect;
    // The region is one rectangle: a part can only be taken off when it
    // covers a whole side of it.
    const bool all = rect == nullptr || (rect->left <= r.left && rect->top <= r.top &&
                                         rect->right >= r.right && rect->bottom >= r.bottom);
    if (all)
    {
        record->invalid = false;
        record->eraseRequested = false;
        r = RECT{0, 0, 0, 0};
        return TRUE;
    }
    // With {0, 0, 100, 100} invalid, validating {0, 0, 100, 30} leaves {0, 30, 100, 100}.
    // Validating {20, 20, 40, 40} leaves all of it, so a little too much is painted and not too
    // little.
    const bool spansWidth = rect->left <= r.left && rect->right >= r.right;
    const bool spansHeight = rect->top <= r.top && rect->bottom >= r.bottom;
    if (spansWidth && rect->top <= r.top && rect->bottom > r.top)
        r.top = rect->bottom;
    else if (spansWidth && rect->bottom >= r.bottom && rect->top < r.bottom)
        r.bottom = rect->top;
    else if (spansHeight && rect->left <= r.left && rect->right > r.left)
        r.left = rect->right;
    else if (spansHeight && rect->right >= r.right && rect->left < r.right)
        r.right = rect->left;
    return TRUE;
}

BOOL GetUpdateRect(HWND window, RECT* rect, BOOL)
{
    HWND__* record = FindOrFail(window);
    if (record == nullptr)
        return FALSE;
    if (rect != nullptr)
        *rect = record->invalid ? record->invalidRect : RECT{0, 0, 0, 0};
    return record->invalid ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND window)
{
    HWND__* record = FindOrFail(window);
    if (record == nullptr)
        return FALSE;
    // Sent directly, ahead of everything in the queue; a window with nothing invalid gets no
    // message.
    if (record->invalid)
        SendMessageA(window, WM_PAINT, 0, 0);
    return TRUE;
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName)
{
    // Our own windows come first, in order of creation; children and windows being destroyed are
    // passed over. A null argument matches any class or title.
    for (auto& w : State().windows)
    {
        if (w->parent != nullptr || w->destroying)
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
    std::string socketName = WindowDirectory::FindRemote(windowName);
    return socketName.empty() ? nullptr : RemoteHandle(socketName);
}

namespace
{
// SendMessageA and SendMessageTimeoutA: the procedure's answer, and whether
// the message was handled (else the last error says why).
std::pair<LRESULT, bool> Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              int timeoutMs)
{
    // A direct call without a time limit; timeoutMs is used for other processes alone.
    if (HWND__* record = WindowCore::FindLocal(window))
        return {record->procedure(window, message, wParam, lParam), true};
    if (HWND__* remote = FindRemoteRecord(window))
    {
        // Only WM_COPYDATA says what its pointer covers, so only it can cross.
        if (message != WM_COPYDATA)
            return {0, true};
        if (lParam == 0)
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return {0, false};
        }
        return WindowDirectory::SendRemote(
            remote->remote, *reinterpret_cast<const COPYDATASTRUCT*>(lParam), timeoutMs);
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return {0, false};
}
} // namespace

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A failure also gives 0 here; SendMessageTimeoutA can tell it from an answer of 0.
    return Send(window, message, wParam, lParam, WindowDirectory::SendTimeoutMs).first;
}

LRESULT SendMessageTimeoutA(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT,
                            UINT timeoutMs, DWORD_PTR* result)
{
    // Capped because a larger value would turn negative as an int: 0xFFFFFFFF would become -1.
    const int limit = static_cast<int>(std::min<UINT>(timeoutMs, 0x7FFFFFFF));
    const auto [answer, handled] = Send(window, message, wParam, lParam, limit);
    // After a failure the caller's variable keeps its old value.
    if (handled && result != nullptr)
        *result = static_cast<DWORD_PTR>(answer);
    return handled ? TRUE : FALSE;
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A null window is allowed: the message reaches the loop, and DispatchMessageA passes it to
    // nobody.
    if (window != nullptr && WindowCore::FindLocal(window) == nullptr)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    State().posted.push_back(MSG{window, message, wParam, lParam, GetTickCount(), {0, 0}});
    WindowDirectory::Wake();
    return TRUE;
}

void PostQuitMessage(int exitCode)
{
    // A second call before the quit is taken replaces the exit code and does not add another quit.
    State().quitPosted = true;
    State().quitCode = exitCode;
    WindowDirectory::Wake();
}

BOOL PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    if (msg == nullptr || (window != nullptr && WindowCore::FindLocal(window) == nullptr))
    {
        SetLastError(msg == nullptr ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Takes in new input first, so the answer covers what has just arrived.
    WindowDirectory::ServeIncoming(0);
    if (TakePosted(msg, window, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0))
        return TRUE;
    // Without a removal even with PM_REMOVE: painting is over when the region is validated.
    return TakePaint(msg, window, filterMin, filterMax) ? TRUE : FALSE;
}

BOOL GetMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax)
{
    if (msg == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    for (;;)
    {
        // Checked in each round, since serving input can run a procedure that destroys the window
        // waited for.
        if (window != nullptr && WindowCore::FindLocal(window) == nullptr)
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return -1;
        }
        if (TakePosted(msg, window, filterMin, filterMax, true))
            return msg->message == WM_QUIT ? FALSE : TRUE;
        // Input that has arrived goes before painting.
        if (WindowDirectory::ServeIncoming(0))
            continue;
        if (TakePaint(msg, window, filterMin, filterMax))
            return TRUE;
        // Reached when there is no message, no new input and nothing to paint. Posting, quitting
        // and invalidating call Wake for the sake of this wait.
        WindowDirectory::ServeIncoming(-1);
    }
}

BOOL TranslateMessage(const MSG* msg)
{
    if (msg == nullptr)
        return FALSE;
    switch (msg->message)
    {
    case WM_KEYDOWN:
    {
        // SDL gives text only for printable characters; these keys make
        // their control characters here, as Win32's translation does.
        int character = 0;
        switch (msg->wParam)
        {
        case VK_RETURN:
            character = 13;
            break;
        case VK_BACK:
            character = 8;
            break;
        case VK_TAB:
            character = 9;
            break;
        case VK_ESCAPE:
            character = 27;
            break;
        default:
            break;
        }
        // Goes to the front of the queue, so typing Enter and then A keeps its order. The check is
        // needed because PostFirst makes none.
        if (character != 0 && WindowCore::FindLocal(msg->hwnd) != nullptr)
            WindowCore::PostFirst(msg->hwnd, WM_CHAR, static_cast<WPARAM>(character), msg->lParam);
        return TRUE;
    }
    case WM_KEYUP:
    // Reported as translated, though no character is made for these.
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        return TRUE;
    default:
        return FALSE;
    }
}

LRESULT DispatchMessageA(const MSG* msg)
{
    if (msg == nullptr || msg->hwnd == nullptr)
        return 0;
    // The window is looked up now, not when the message was taken, so one destroyed in between
    // just gives 0.
    return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}
