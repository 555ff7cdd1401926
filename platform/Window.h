#pragma once
/// \file
/// Window classes, windows and their messages. A window is a record of this
/// layer; top-level windows are also published under their title so that
/// FindWindowA and SendMessageA (WM_COPYDATA) reach windows of other processes
/// of the same user. A visible top-level window is shown on screen as an SDL
/// window (platform/SdlWindow.h); invisible windows never need a display.

#include "platform/Export.h"
#include "platform/Win32Types.h"

#include <string>

#if !defined(_WIN32)

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using ATOM = WORD;
struct HICON__;
using HICON = HICON__*;
struct HCURSOR__;
using HCURSOR = HCURSOR__*;
struct HBRUSH__;
using HBRUSH = HBRUSH__*;
struct HMENU__;
using HMENU = HMENU__*;

struct WNDCLASSA
{
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

struct CREATESTRUCTA
{
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};

struct POINT
{
    LONG x;
    LONG y;
};

struct RECT
{
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

struct MSG
{
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

struct COPYDATASTRUCT
{
    ULONG_PTR dwData;
    DWORD cbData;
    LPVOID lpData;
};

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_COPYDATA = 0x004A;
constexpr UINT WM_GETICON = 0x007F;
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_KEYFIRST = 0x0100;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_KEYLAST = 0x0109;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_MOUSEFIRST = 0x0200;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_XBUTTONDOWN = 0x020B;
constexpr UINT WM_XBUTTONUP = 0x020C;
constexpr UINT WM_MOUSELAST = 0x020E;
constexpr UINT WM_ENTERSIZEMOVE = 0x0231;
constexpr UINT WM_EXITSIZEMOVE = 0x0232;
constexpr UINT WM_USER = 0x0400;

/// WM_ACTIVATE: the low word of wParam.
constexpr WORD WA_INACTIVE = 0;
constexpr WORD WA_ACTIVE = 1;
constexpr WORD WA_CLICKACTIVE = 2;
/// WM_SYSCOMMAND: wParam, its low four bits aside. This layer sends none.
constexpr WPARAM SC_KEYMENU = 0xF100;
/// WM_SIZE: wParam.
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;
/// Mouse messages: the button and modifier bits in the low word of wParam.
constexpr WORD MK_LBUTTON = 0x0001;
constexpr WORD MK_RBUTTON = 0x0002;
constexpr WORD MK_SHIFT = 0x0004;
constexpr WORD MK_CONTROL = 0x0008;
constexpr WORD MK_MBUTTON = 0x0010;
constexpr WORD MK_XBUTTON1 = 0x0020;
constexpr WORD MK_XBUTTON2 = 0x0040;
/// WM_XBUTTONDOWN/UP: the high word of wParam.
constexpr WORD XBUTTON1 = 0x0001;
constexpr WORD XBUTTON2 = 0x0002;
/// WM_MOUSEWHEEL: one notch, signed, in the high word of wParam.
constexpr int WHEEL_DELTA = 120;
/// WM_SETCURSOR: the hit test in the low word of lParam.
constexpr WORD HTCLIENT = 1;

constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000u;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

/// Class styles. Windows of a class with CS_HREDRAW or CS_VREDRAW are
/// invalidated whole when their size changes.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
inline const HWND HWND_TOP = nullptr;

/// Window fields for GetWindowLongPtrA/SetWindowLongPtrA. The pointer-sized
/// fields have only GWLP_ names, as on 64-bit Windows.
constexpr int GWLP_WNDPROC = -4;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWLP_USERDATA = -21;

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;

constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;
constexpr DWORD ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;

constexpr WORD LOWORD(std::uintptr_t value)
{
    return static_cast<WORD>(value & 0xFFFF);
}
constexpr WORD HIWORD(std::uintptr_t value)
{
    return static_cast<WORD>((value >> 16) & 0xFFFF);
}
constexpr LPARAM MAKELPARAM(int low, int high)
{
    return static_cast<LPARAM>(static_cast<DWORD>(static_cast<WORD>(low)) |
                               (static_cast<DWORD>(static_cast<WORD>(high)) << 16));
}
constexpr WPARAM MAKEWPARAM(int low, int high)
{
    return static_cast<WPARAM>(MAKELPARAM(low, high));
}
/// Signed coordinates of mouse messages.
constexpr int GET_X_LPARAM(LPARAM lParam)
{
    return static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam)));
}
constexpr int GET_Y_LPARAM(LPARAM lParam)
{
    return static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)));
}
constexpr short GET_WHEEL_DELTA_WPARAM(WPARAM wParam)
{
    return static_cast<short>(HIWORD(wParam));
}

/// Returns 0 when a class of that name is already registered.
ATOM RegisterClassA(const WNDCLASSA* windowClass);
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);

/// Sends WM_NCCREATE and WM_CREATE (lParam: the CREATESTRUCTA) before it
/// returns; a window procedure that refuses either makes the result null.
/// A top-level window created with WS_VISIBLE is then shown as ShowWindow
/// does. Showing the first window starts SDL video; when that fails (no
/// display) the result is null and GetPlatformErrorText says why.
/// CW_USEDEFAULT places or sizes a window at 0, 0 and 640 x 480.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param);
/// Withdraws the window from other processes, sends WM_DESTROY, destroys its
/// child windows, sends WM_NCDESTROY, then forgets the window and its posted
/// messages (and closes its SDL window).
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
BOOL IsWindowVisible(HWND window);
/// WM_NCCREATE: TRUE. WM_CLOSE: DestroyWindow. WM_PAINT: validates the
/// window (BeginPaint/EndPaint). Everything else: 0. For a null or unknown
/// window everything is 0, WM_NCCREATE too, as in Win32.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

/// SW_SHOW*, SW_RESTORE, SW_MAXIMIZE, SW_MINIMIZE and SW_HIDE. Showing a
/// top-level window gives it an SDL window (starting SDL video on the first,
/// see CreateWindowExA), sends WM_SHOWWINDOW, invalidates it whole and, unless
/// SW_SHOWNOACTIVATE or SW_SHOWNA, activates it (WM_ACTIVATE with WA_ACTIVE).
/// Returns whether the window was visible before; FALSE also when showing
/// failed, with GetPlatformErrorText set.
BOOL ShowWindow(HWND window, int command);
/// Moves and sizes the window (position of the top-level window on the
/// screen, or of a child in its parent's client area; the size is the client
/// size, see AdjustWindowRectEx). Sends WM_MOVE and WM_SIZE for what changed.
/// insertAfter and the z-order are ignored; SWP_SHOWWINDOW and SWP_HIDEWINDOW
/// show and hide.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
/// SDL windows are sized by their client area and the frame belongs to the
/// window manager, which we cannot measure: the rectangle is left as it is,
/// so the outer size equals the client size. TRUE unless rect is null.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
BOOL SetRect(RECT* rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(RECT* rect);
BOOL IsRectEmpty(const RECT* rect);
/// (0, 0, client width, client height).
BOOL GetClientRect(HWND window, RECT* rect);
/// Screen coordinates for a top-level window, the parent's client coordinates
/// for a child; the same size as the client area (no frame is counted).
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);
HWND GetParent(HWND window);
/// The active top-level window of this process, or null.
HWND GetActiveWindow();

/// GWLP_WNDPROC: the window's own procedure (taken from its class at
/// creation; SendMessageA and DispatchMessageA call this field). GWL_STYLE and
/// GWL_EXSTYLE: the styles (changing WS_VISIBLE this way does not show or
/// hide). GWLP_USERDATA: a free pointer-sized field. Set returns the old
/// value. Only the pointer-sized forms exist, the one spelling that 64-bit
/// Windows has for every field. 0 and ERROR_INVALID_INDEX for another index,
/// 0 and ERROR_INVALID_WINDOW_HANDLE for a bad window.
LONG_PTR GetWindowLongPtrA(HWND window, int index);
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
constexpr DWORD ERROR_INVALID_INDEX = 1413;
/// Calls a window procedure kept from GWLP_WNDPROC (0 for null).
LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

/// There are no dialogs: always FALSE.
BOOL IsDialogMessageA(HWND dialog, MSG* msg);
/// SM_CXSCREEN, SM_CYSCREEN: the size of the first SDL display (1024 x 768
/// under the dummy video driver), starting SDL video if it is not yet
/// running; 0 when it cannot be started or for another index.
int GetSystemMetrics(int index);
// Null name: the handle of the program. Other modules are not known (null,
// ERROR_MOD_NOT_FOUND).

/// Painting. A window with an invalid region gets WM_PAINT from GetMessageA or
/// PeekMessageA when nothing else is waiting for it (posted messages, SDL
/// input, WM_QUIT come first), again and again until the region is validated
/// (BeginPaint, ValidateRect or DefWindowProcA). A null rect means the whole
/// client area; the region is kept as one bounding rectangle. As in Win32 a
/// hidden window keeps no region: invalidating it does nothing, hiding it
/// drops its region, and showing it invalidates it whole.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase);
/// Sends WM_PAINT at once when the window has an invalid region.
BOOL UpdateWindow(HWND window);

/// Finds a top-level window by title (className may be null), in this process
/// first, then in another process of the same user. Other processes publish
/// titles only, so a class name narrows the search in this process only.
HWND FindWindowA(LPCSTR className, LPCSTR windowName);
/// Calls the window procedure and returns its result. A window of another
/// process receives WM_COPYDATA only (at most 1 MiB; other messages return 0),
/// with wParam 0; the call waits until it has been handled, at most 5 seconds.
/// The last error is left alone when the message arrived and set when it did not.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
/// SendMessageA with a limit: waits at most timeoutMs for a window of another
/// process (a window of this process is called at once, as in Win32). TRUE
/// with the procedure's answer in *result (may be null) when the message was
/// handled; FALSE when it was not, with the last error set (ERROR_TIMEOUT
/// when the time ran out). The flags are accepted and change nothing here:
/// the receiver of a cross-process message is never re-entered into us.
LRESULT SendMessageTimeoutA(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT flags,
                            UINT timeoutMs, DWORD_PTR* result);
constexpr UINT SMTO_NORMAL = 0x0000;
constexpr UINT SMTO_BLOCK = 0x0001;
constexpr UINT SMTO_ABORTIFHUNG = 0x0002;
constexpr DWORD ERROR_TIMEOUT = 1460;
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

/// Waits for a message; returns FALSE for WM_QUIT, -1 on error (such as a
/// window filter that is no window), else TRUE. Messages sent by other
/// processes are handled while it waits; PeekMessageA handles those already
/// waiting. Order: posted messages (SDL input among them, as it arrived),
/// WM_QUIT once the queue is empty, then WM_PAINT. GetMessageA waits without
/// spinning and wakes for SDL events.
BOOL GetMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax);
BOOL PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
/// For WM_KEYDOWN of VK_RETURN, VK_BACK, VK_TAB and VK_ESCAPE it posts WM_CHAR
/// with 13, 8, 9 and 27 (to be read next), since SDL gives no text for those
/// keys; all other characters come as WM_CHAR from SDL text input, already in
/// the queue. Returns TRUE for key messages, FALSE otherwise.
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);

/// Cursors, icons and menus.
///
/// Resources named by number (MAKEINTRESOURCEA) are files of the program
/// folder: icon 106 is resources/icon-106.bmp, bitmap 3 is
/// resources/bitmap-3.bmp (LoadBitmapA, platform/Gdi.h); a resource named by
/// text is resources/icon-NAME.bmp and so on. The instance is not used.
inline LPCSTR MAKEINTRESOURCEA(int id)
{
    return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(static_cast<WORD>(id)));
}
inline bool IS_INTRESOURCE(LPCSTR name)
{
    return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0;
}
inline const LPCSTR IDC_ARROW = MAKEINTRESOURCEA(32512);
inline const LPCSTR IDC_WAIT = MAKEINTRESOURCEA(32514);
inline const LPCSTR IDI_APPLICATION = MAKEINTRESOURCEA(32512);

/// With a null instance: the system cursors IDC_ARROW and IDC_WAIT (others
/// give the arrow). Cursors need no display until they are set.
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
/// Shows the cursor over our windows; null hides the pointer. Returns the
/// previous cursor.
HCURSOR SetCursor(HCURSOR cursor);
/// Display counter as in Win32: the pointer shows while it is >= 0. Returns
/// the new count.
int ShowCursor(BOOL show);
/// The icon from the resource file (any size; the window manager scales it),
/// or null with ERROR_RESOURCE_NAME_NOT_FOUND when there is none, which
/// windows accept as "no icon". A class icon becomes the SDL window's icon.
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
BOOL DestroyIcon(HICON icon);
/// There are no menus on SDL windows: LoadMenuA always fails
/// (ERROR_RESOURCE_TYPE_NOT_FOUND), and so does DestroyMenu.
HMENU LoadMenuA(HINSTANCE instance, LPCSTR name);
BOOL DestroyMenu(HMENU menu);

#endif

// Not Win32 calls, on every system:

/// Whether other processes can find this top-level window (FindWindowA by its
/// title): on Windows every top-level window; here one whose title could be
/// published.
KORVEX_API BOOL IsWindowShared(HWND window);

/// Why the calling thread's last window call failed for a reason from outside
/// (SDL could not open the display; Windows refused the window): one plain
/// sentence for the user. Empty when there was no such failure.
KORVEX_API std::string GetPlatformErrorText();
