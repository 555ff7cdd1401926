// The window: creation, the framework window procedure that feeds the
// handler chain, the application's own message table and the splash.

#include "framework/VexelApp2d.h"

#include "framework/CommandLine.h"
#include "framework/ServiceNames.h"
#include "framework/devices/RenderDevice.h"

#include "platform/Console.h"
#include "platform/Environment.h"
#include "platform/Gdi.h"
#include "platform/Input.h"

namespace
{
const char* const kWindowClass = "VexelAppClass";
const char* const kHandlerName = "VexelApp2d";
} // namespace

// Makes the window first and loads the plug-ins last, and succeeds only if a renderer is there at
// the end. A false return can therefore come with no window at all, or, when just the renderer is
// lacking, with the window still open.
bool CVexelApp2d::Create(int style, int width, int height, int bitsPerPixel,
                         const std::string& title, int splashBitmapId, int iconId, int menuId)
{
    m_clientWidth = width;
    m_clientHeight = height;
    m_bitsPerPixel = bitsPerPixel;
    m_iconId = iconId;
    m_splashBitmapId = splashBitmapId;
    // The title bar is forced on whatever style the caller passes. The adjusted style is kept
    // because the size calculation and the creation below must agree on it.
    m_windowStyle = static_cast<int>(static_cast<DWORD>(style) | WS_CAPTION);

    RECT outer;
    SetRect(&outer, 0, 0, width, height);
    // The caller's size is the client area, so the rectangle grows outwards and its left and top
    // go negative. With borders of 8, a width of 800 becomes -8 to 808, and right minus left gives
    // 816.
    AdjustWindowRectEx(&outer, static_cast<DWORD>(m_windowStyle), menuId != 0, WS_EX_WINDOWEDGE);

    m_arrowCursor = LoadCursorA(nullptr, IDC_ARROW);
    WNDCLASSA windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = &CVexelApp2d::FrameworkWindowProc;
    windowClass.hInstance = m_instance;
    windowClass.hIcon = LoadIconA(m_instance, MAKEINTRESOURCEA(iconId));
    windowClass.hCursor = m_arrowCursor;
    // With no background brush Windows wipes nothing before a paint, so the splash or the last
    // frame stays until it is drawn over.
    windowClass.hbrBackground = nullptr;
    windowClass.lpszMenuName = menuId != 0 ? MAKEINTRESOURCEA(menuId) : nullptr;
    windowClass.lpszClassName = kWindowClass;
    if (RegisterClassA(&windowClass) == 0)
    {
        LogMessage("RegisterClass failed");
        ReportToUser(title.c_str(), "The game window could not be opened: its window class could "
                                    "not be registered.");
        return false;
    }
    m_classRegistered = true;

    if (menuId != 0)
        m_menu = LoadMenuA(m_instance, MAKEINTRESOURCEA(menuId));
    // Passing this lets FrameworkWindowProc pick up the application at WM_NCCREATE, so m_window is
    // already set when the call returns. The position 0, 0 is provisional: WM_CREATE centres the
    // window.
    HWND window = CreateWindowExA(0, kWindowClass, title.c_str(), static_cast<DWORD>(m_windowStyle),
                                  0, 0, outer.right - outer.left, outer.bottom - outer.top, nullptr,
                                  m_menu, m_instance, this);
    if (window == nullptr)
    {
        // No window took the menu over, so it is destroyed here, and the pointer is cleared so
        // that it cannot be destroyed twice.
        if (m_menu != nullptr)
            DestroyMenu(m_menu);
        m_menu = nullptr;
        LogMessage("CreateWindow failed");
        std::string reason = GetPlatformErrorText();
        ReportToUser(title.c_str(), "The game window could not be opened. " +
                                        (reason.empty() ? "The system gave no reason." : reason));
        return false;
    }

    // From here on the handler chain is not empty, and messages reach WindowProc through
    // HandlerCallback instead of directly.
    m_subclassManager.AddHandler(kHandlerName, this, &CVexelApp2d::HandlerCallback);
    SetConsoleCtrlHandler(&CVexelApp2d::OnStopSignal, TRUE);
    m_gui = CreateGuiRoot();
    OnWindowCreated();
    PaintSplash();
    m_dispatcher.AddReceiver(&m_consoleCommands);
    ReadCommandLine(GetCommandLineA(), m_commandLine, m_arguments, &m_logger);
    LoadPlugins();

    if (m_renderer == nullptr)
    {
        LogMessage("No Render Device");
        ReportNoRenderer(title);
        m_dispatcher.RemoveReceiver(&m_consoleCommands);
        return false;
    }
    return true;
}

// Does nothing here. Create calls it once the window and the GUI root are made, but before the
// command line is read and the plug-ins are loaded.
void CVexelApp2d::OnWindowCreated() {}

// Windows runs such a handler on a thread of its own, so the close is only posted, and the loop's
// thread acts on it.
BOOL CVexelApp2d::OnStopSignal(DWORD)
{
    // Heard once: the next SIGINT, SIGTERM or SIGHUP ends the process at
    // once, should the shutdown itself hang.
    SetConsoleCtrlHandler(&CVexelApp2d::OnStopSignal, FALSE);
    // With no window to close, FALSE hands the signal to the next handler, and the default one
    // ends the process.
    if (s_current == nullptr || s_current->m_window == nullptr)
        return FALSE;
    // The close button's path, so that the shutdown sequence runs: the
    // plug-ins are released and the game writes its settings.
    PostMessageA(s_current->m_window, WM_CLOSE, 0, 0);
    return TRUE;
}

void CVexelApp2d::SetWindowState(HWND window)
{
    m_window = window;
    m_console.SetWindow(window);
}

// The application is found through s_current, not through the window handle. Messages sent before
// WM_NCCREATE, such as WM_GETMINMAXINFO, find it null and get the default treatment.
LRESULT CVexelApp2d::FrameworkWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
    {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        if (auto* app = static_cast<CVexelApp2d*>(create->lpCreateParams))
        {
            s_current = app;
            app->SetWindowState(window);
        }
    }
    CVexelApp2d* app = s_current;
    if (app == nullptr)
        return DefWindowProcA(window, message, wParam, lParam);
    if (app->m_subclassManager.IsEmpty())
        return app->WindowProc(window, message, wParam, lParam);
    return app->m_subclassManager.Dispatch(window, message, wParam, lParam);
}

LRESULT CVexelApp2d::HandlerCallback(void* object, HWND window, UINT message, WPARAM wParam,
                                     LPARAM lParam)
{
    return static_cast<CVexelApp2d*>(object)->WindowProc(window, message, wParam, lParam);
}

// A case that breaks still goes on to DefWindowProcA; one that returns keeps the message from it.
LRESULT CVexelApp2d::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_CREATE:
    {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        // The size in the creation data includes the frame. A window 816 wide on a screen of 1920
        // lands at (1920 - 816) / 2 = 552.
        int x = (GetSystemMetrics(SM_CXSCREEN) - create->cx) / 2;
        int y = (GetSystemMetrics(SM_CYSCREEN) - create->cy) / 2;
        SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        break;
    }
    case WM_DESTROY:
        OnDestroy();
        m_dispatcher.RemoveReceiver(&m_consoleCommands);
        // The quit message makes GetMessageA return 0 in either pass, which clears m_window and
        // ends the loop in Run. The exit code comes from m_exitCode, not from this 0.
        PostQuitMessage(0);
        return 0;
    case WM_SIZE:
    case WM_EXITSIZEMOVE:
        // Sizing messages also arrive during creation, before there is a renderer.
        if (m_renderer != nullptr)
        {
            m_renderer->OnWindowChanged();
            m_console.ResetFont();
            Dispatch(MSG_WINDOW_CHANGED);
        }
        break;
    case WM_ACTIVATE:
    {
        bool wasActive = m_active;
        // The low word is 0 when focus is lost and 1 or 2 when it is gained by keyboard or mouse.
        // Run chooses between the active and inactive pass by this flag.
        m_active = LOWORD(wParam) != 0;
        // Time spent in another window is not game time: coming back starts
        // both clocks afresh instead of arriving as one huge frame.
        if (m_active && !wasActive)
            ResetClock();
        // The game may act on it (a day pauses): a session keeps it.
        m_session.NoteFocus(m_active);
        break;
    }
    case WM_PAINT:
        PaintWindow();
        // Painting does not go through BeginPaint, so the update region must be cleared by hand,
        // or Windows would keep sending WM_PAINT.
        ValidateRect(window, nullptr);
        return 1;
    case WM_CLOSE:
        // The shutdown sequence destroys the window once the pass is over.
        RequestShutdown(0);
        // DefWindowProcA would destroy the window at once, ahead of the device release in
        // ShutDown.
        return 0;
    case WM_ERASEBKGND:
        if (m_renderer != nullptr)
            return 1;
        break;
    case WM_GETICON:
        return 0;
    case WM_SETCURSOR:
        // Only the client area is handled, so the borders keep their sizing cursors. Returning 1
        // stops DefWindowProcA from putting the class's arrow back over a hidden cursor.
        if (LOWORD(static_cast<std::uintptr_t>(lParam)) == HTCLIENT)
        {
            SetCursor(m_showSystemCursor ? m_arrowCursor : nullptr);
            return 1;
        }
        break;
    case WM_KEYDOWN:
        if (wParam == VK_F11)
            ToggleConsole();
        // Without a renderer no frames are drawn, so a key press has to ask for the repaint that
        // shows its effect.
        if (m_renderer == nullptr)
            Invalidate();
        break;
    case WM_CHAR:
        if (m_console.IsOpen())
            m_console.OnChar(wParam, m_renderer != nullptr);
        break;
    case WM_SYSCOMMAND:
        // Alt let go, Alt with a key (Alt+Enter, Alt+Left, Alt+Space) and F10
        // ask for the window's menu by keyboard, and Windows would run a loop
        // of its own for it until the player left it: the game would stand
        // still. The game has no menu. Alt+F4 (SC_CLOSE) goes on.
        if ((wParam & 0xFFF0) == SC_KEYMENU)
            return 0;
        break;
    case WM_SYSKEYDOWN:
        if (wParam == VK_RETURN && m_renderer != nullptr)
            GetEventQueue()->PostEvent(EventName::ToggleWindowMode, 0);
        else if (wParam == VK_LEFT)
        {
            SwitchRenderer(nullptr);
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The GUI loses its input while the console is open, so typing reaches one of them at a time. The
// state is read after the toggle.
void CVexelApp2d::ToggleConsole()
{
    m_console.Toggle(m_renderer != nullptr);
    if (m_gui != nullptr)
        m_gui->SetInputConnected(!m_console.IsOpen());
}

void CVexelApp2d::PaintWindow()
{
    if (m_renderer == nullptr)
    {
        if (m_console.IsOpen())
            m_console.Draw(nullptr, m_clientHeight);
        else
            PaintSplash();
        return;
    }
    DrawFrame();
}

void CVexelApp2d::PaintSplash()
{
    if (m_window == nullptr)
        return;
    RECT client;
    GetClientRect(m_window, &client);
    HDC dc = GetDC(m_window);
    if (dc == nullptr)
        return;

    HBITMAP bitmap = m_splashBitmapId != 0
                         ? LoadBitmapA(m_instance, MAKEINTRESOURCEA(m_splashBitmapId))
                         : nullptr;
    BITMAP size{};
    // A bitmap whose size cannot be read is freed further down, and the text is drawn instead.
    if (bitmap != nullptr && GetObjectA(bitmap, sizeof(size), &size) != 0)
    {
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ previous = SelectObject(source, bitmap);
        // The picture is stretched to the whole client area without keeping its proportions. This
        // mode drops surplus rows and columns, where the default would combine their pixels and
        // darken the picture.
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchBlt(dc, 0, 0, client.right - client.left, client.bottom - client.top, source, 0, 0,
                   size.bmWidth, size.bmHeight, SRCCOPY);
        // A bitmap cannot be deleted while it is selected into a device context, so the old one
        // goes back first.
        SelectObject(source, previous);
        DeleteDC(source);
        ReleaseDC(m_window, dc);
        DeleteObject(bitmap);
        UpdateWindow(m_window);
        return;
    }
    if (bitmap != nullptr)
        DeleteObject(bitmap);

    // No splash picture (or it could not be read): "loading..." on black.
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    HGDIOBJ previousFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
    // DT_VCENTER works only together with DT_SINGLELINE.
    DrawTextA(dc, "loading...", -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (previousFont != nullptr)
        SelectObject(dc, previousFont);
    ReleaseDC(m_window, dc);
}
