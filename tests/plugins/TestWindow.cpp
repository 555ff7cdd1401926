/*
 * Makes a real window for the tests from a client size, letting Windows work out how much bigger
 * the frame must be. Creating, resizing and destroying each end by emptying the message queue, so
 * a test goes on with the resulting messages already handled. The window class is registered once
 * and shared by every window made here.
 */
#include "tests/plugins/TestWindow.h"

#include "platform/Gdi.h"

#include <gtest/gtest.h>

namespace
{
constexpr const char* WindowClass = "KorvexPluginTest";
constexpr DWORD WindowStyle = WS_VISIBLE | WS_CAPTION | WS_THICKFRAME;

void RegisterWindowClass()
{
    // A function-local static runs its initialiser once, so later windows don't register the same
    // class name again, which would fail.
    static const bool registered = []
    {
        WNDCLASSA cls{};
        cls.style = CS_HREDRAW | CS_VREDRAW;
        cls.lpfnWndProc = &DefWindowProcA;
        cls.lpszClassName = WindowClass;
        cls.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        return RegisterClassA(&cls) != 0;
    }();
    EXPECT_TRUE(registered);
}

RECT OuterRect(int width, int height)
{
    // Adjusting moves left and top below zero, so the outer size is right - left, not right alone.
    RECT outer{0, 0, width, height};
    AdjustWindowRectEx(&outer, WindowStyle, FALSE, 0);
    return outer;
}
} // namespace

TestWindow::TestWindow(int width, int height)
{
    RegisterWindowClass();
    const RECT outer = OuterRect(width, height);
    m_window =
        CreateWindowExA(0, WindowClass, "plug-in test", WindowStyle, 0, 0, outer.right - outer.left,
                        outer.bottom - outer.top, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(m_window, nullptr) << GetPlatformErrorText();
    Pump();
}

TestWindow::~TestWindow()
{
    if (m_window != nullptr)
        DestroyWindow(m_window);
    Pump();
}

void TestWindow::Resize(int width, int height)
{
    const RECT outer = OuterRect(width, height);
    SetWindowPos(m_window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    Pump();
}

void TestWindow::Pump()
{
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
    {
        // BeginPaint validates what ValidateRect leaves, under wine, of a
        // minimised window: the same WM_PAINT would come for ever.
        if (message.message == WM_PAINT)
        {
            PAINTSTRUCT paint{};
            BeginPaint(message.hwnd, &paint);
            EndPaint(message.hwnd, &paint);
        }
        else
            DispatchMessageA(&message);
    }
}
