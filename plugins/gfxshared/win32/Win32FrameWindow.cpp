// The frame window on Windows: the program's own window. Its messages reach
// the renderer through a handler in the "SubclassManager" chain (the one the
// input device listens in too), and full screen is the window itself made a
// borderless one that covers its monitor: the display keeps its mode, so
// switching is instant, nothing else on the desktop moves, and neither
// renderer's device is lost when the player switches to another program.

#include "plugins/gfxshared/FrameWindow.h"

#include "foundation/Log.h"
#include "framework/ServiceNames.h"
#include "framework/SubclassManager.h"

#include <string>

namespace
{
// What a window's frame is made of; a full-screen window has none of it.
constexpr LONG_PTR FrameStyles =
    WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr LONG_PTR FrameExStyles =
    WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME | WS_EX_STATICEDGE;

class CWin32FrameWindow : public IFrameWindow
{
public:
    CWin32FrameWindow(HWND window, const char* owner, CSubclassManager* chain, Listener listener)
        : m_window(window), m_owner(owner), m_chain(chain), m_listener(std::move(listener))
    {
        if (m_chain != nullptr)
            m_chain->AddHandler(m_owner, this, &CWin32FrameWindow::Handler);
    }
    ~CWin32FrameWindow() override
    {
        if (m_chain != nullptr)
            m_chain->RemoveHandler(m_owner);
    }
    CWin32FrameWindow(const CWin32FrameWindow&) = delete;
    CWin32FrameWindow& operator=(const CWin32FrameWindow&) = delete;

    bool IsShowing() const override { return IsWindowVisible(m_window) && !IsIconic(m_window); }

    int GetRefreshRate() const override
    {
        MONITORINFOEXA monitor{};
        monitor.cbSize = sizeof monitor;
        DEVMODEA mode{};
        mode.dmSize = sizeof mode;
        if (!GetMonitorInfoA(MonitorFromWindow(m_window, MONITOR_DEFAULTTONEAREST), &monitor) ||
            !EnumDisplaySettingsA(monitor.szDevice, ENUM_CURRENT_SETTINGS, &mode))
            return 0;
        // 0 and 1 stand for the hardware's default rate, which says nothing.
        return mode.dmDisplayFrequency > 1 ? static_cast<int>(mode.dmDisplayFrequency) : 0;
    }

    bool SetFullscreen(bool on) override { return on ? CoverMonitor() : GiveBackPlace(); }

private:
    static LRESULT Handler(void* self, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* frameWindow = static_cast<CWin32FrameWindow*>(self);
        switch (message)
        {
        case WM_PAINT:
        case WM_SIZE:
        case WM_SHOWWINDOW:
        case WM_DISPLAYCHANGE:
            frameWindow->m_listener(false);
            break;
        default:
            break;
        }
        return frameWindow->m_chain->CallNext(window, message, wParam, lParam);
    }

    bool CoverMonitor()
    {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        m_placement = WINDOWPLACEMENT{};
        m_placement.length = sizeof m_placement;
        if (!GetWindowPlacement(m_window, &m_placement) ||
            !GetMonitorInfoA(MonitorFromWindow(m_window, MONITOR_DEFAULTTONEAREST), &monitor))
        {
            LogWarning("%s: could not go to full screen: %s", m_owner,
                       GetPlatformErrorText().c_str());
            return false;
        }
        m_style = GetWindowLongPtrA(m_window, GWL_STYLE);
        m_exStyle = GetWindowLongPtrA(m_window, GWL_EXSTYLE);
        SetWindowLongPtrA(m_window, GWL_STYLE, (m_style & ~FrameStyles) | WS_POPUP);
        SetWindowLongPtrA(m_window, GWL_EXSTYLE, m_exStyle & ~FrameExStyles);
        const RECT& area = monitor.rcMonitor;
        SetWindowPos(m_window, HWND_TOP, area.left, area.top, area.right - area.left,
                     area.bottom - area.top, SWP_FRAMECHANGED | SWP_NOOWNERZORDER | SWP_SHOWWINDOW);
        return true;
    }

    bool GiveBackPlace()
    {
        SetWindowLongPtrA(m_window, GWL_STYLE, m_style);
        SetWindowLongPtrA(m_window, GWL_EXSTYLE, m_exStyle);
        // The placement brings back the size and place (and a maximised
        // window's state); the frame needs a SetWindowPos to be drawn again.
        SetWindowPlacement(m_window, &m_placement);
        SetWindowPos(m_window, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER);
        return true;
    }

    HWND m_window;
    const char* m_owner;
    CSubclassManager* m_chain;
    Listener m_listener;
    WINDOWPLACEMENT m_placement{};
    LONG_PTR m_style = 0;
    LONG_PTR m_exStyle = 0;
};
} // namespace

std::unique_ptr<IFrameWindow> OpenFrameWindow(HWND window, const char* owner,
                                              IEnvironment& environment,
                                              IFrameWindow::Listener listener)
{
    if (window == nullptr || !IsWindow(window))
    {
        LogError("%s: there is no window to draw on", owner);
        return nullptr;
    }
    auto* chain = FindService<CSubclassManager>(ServiceName::SubclassManager, &environment);
    if (chain == nullptr)
        LogWarning("%s: there is no SubclassManager; a still frame is shown again only after "
                   "the window changes size",
                   owner);
    return std::make_unique<CWin32FrameWindow>(window, owner, chain, std::move(listener));
}
