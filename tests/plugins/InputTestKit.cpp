#include "tests/plugins/InputTestKit.h"

#include "framework/Environment.h"
#include "framework/ServiceNames.h"

namespace
{
constexpr const char* WindowClass = "KorvexInputTest";
constexpr DWORD WindowStyle = WS_VISIBLE | WS_CAPTION | WS_THICKFRAME;

void RegisterWindowClass()
{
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
    RECT outer{0, 0, width, height};
    AdjustWindowRectEx(&outer, WindowStyle, FALSE, 0);
    return outer;
}
} // namespace

InputWindow::InputWindow(int width, int height)
{
    RegisterWindowClass();
    const RECT outer = OuterRect(width, height);
    m_window =
        CreateWindowExA(0, WindowClass, "input test", WindowStyle, 0, 0, outer.right - outer.left,
                        outer.bottom - outer.top, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(m_window, nullptr) << GetPlatformErrorText();
    Pump();
}

InputWindow::~InputWindow()
{
    if (m_window != nullptr)
        DestroyWindow(m_window);
    Pump();
}

void InputWindow::Resize(int width, int height)
{
    const RECT outer = OuterRect(width, height);
    SetWindowPos(m_window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    Pump();
}

void InputWindow::Pump()
{
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
    {
        if (message.message == WM_PAINT)
            ValidateRect(message.hwnd, nullptr);
        else
            DispatchMessageA(&message);
    }
}

void InputDeviceTest::SetUp()
{
    GetEnvironment()->SetService(ServiceName::SubclassManager, &m_chain);
    ASSERT_NE(m_device.Get(), nullptr);
    ASSERT_TRUE(m_device->Init(GetEnvironment(), m_window.Handle()));
    m_device->AddReceiver(&m_recorder);
}

void InputDeviceTest::TearDown()
{
    if (m_device.Get() != nullptr)
    {
        m_device->RemoveReceiver(&m_recorder);
        m_device->Release();
        EXPECT_TRUE(m_chain.IsEmpty()) << "the handler stayed in the chain";
    }
    GetEnvironment()->RemoveService(ServiceName::SubclassManager);
}

void InputDeviceTest::Send(UINT message, WPARAM wParam, LPARAM lParam)
{
    m_chain.Dispatch(m_window.Handle(), message, wParam, lParam);
}

Heard InputDeviceTest::Frame()
{
    m_recorder.seen.clear();
    m_device->InputUpdate(0.016f);
    return m_recorder.seen;
}
