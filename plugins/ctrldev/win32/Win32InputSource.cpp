// Windows' input source: the keyboard through DirectInput 8, game
// controllers through XInput, the window's client area, and the keyboard
// layout's key names. The mouse stays with the window's messages, which the
// device reads on both systems: they give the pointer in client pixels,
// clicks only where they land in the window (never on its frame or title),
// and the wheel in the order of the rest.

#include "plugins/ctrldev/InputSource.h"
#include "plugins/ctrldev/win32/DirectInputKeyboard.h"
#include "plugins/ctrldev/win32/Win32Keys.h"
#include "plugins/ctrldev/win32/XInputPads.h"

namespace
{
class CWin32InputSource : public IInputSource
{
public:
    bool Start(HWND window) override
    {
        m_window = window;
        return m_keyboard.Start(window);
    }

    void Stop() override
    {
        m_keyboard.Stop();
        m_pads.Stop();
        m_window = nullptr;
    }

    // The key messages are not read: DirectInput has the keys. It gets them
    // again from the moment the focus is back, not only from the next frame.
    void OnMessage(UINT message, WPARAM wParam, LPARAM, IInputEvents&) override
    {
        if (message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE)
            m_keyboard.Acquire();
    }

    void Poll(IInputEvents& events) override
    {
        m_keyboard.Poll(events);
        m_pads.Poll(events);
    }

    void ForgetHeld() override
    {
        m_keyboard.ForgetHeld();
        m_pads.ForgetHeld();
    }

    bool ToOutput(int&, int&, int& width, int& height) const override
    {
        RECT client{};
        if (m_window == nullptr || !GetClientRect(m_window, &client))
            return false;
        width = client.right - client.left;
        height = client.bottom - client.top;
        return width > 0 && height > 0;
    }

    std::string LayoutName(int code) const override { return LayoutKeyName(code); }

private:
    HWND m_window = nullptr;
    CDirectInputKeyboard m_keyboard;
    CXInputPads m_pads;
};
} // namespace

std::unique_ptr<IInputSource> CreateInputSource()
{
    return std::make_unique<CWin32InputSource>();
}
