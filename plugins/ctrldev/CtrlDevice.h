#pragma once
// The input plug-in, the same on every system: the mouse and the focus as the
// window's messages tell of them (a handler in the "SubclassManager" chain
// sees every message before the application and passes it on), the keyboard
// and game controllers as the system's input source reads them
// (InputSource.h: the window's key messages and SDL on Linux, DirectInput 8
// and XInput on Windows).
//
// Once per frame, InputUpdate makes the presses since the last frame this
// frame's (see PressTracker.h: one press does one thing) and hands the
// frame's input messages to the receivers: mouse state, wheel, key down, key
// press, key up. Mouse positions are pixels of the 640 x 480 frame, wherever
// the renderer shows it in the window. Key repeats are not presses. Keys
// held with Alt belong to the program's own shortcuts (Alt+Enter, Alt+Left)
// and are not presses either. When the window loses the focus, everything
// held is let go.
//
// A pad's d-pad and left stick stand for the cursor keys (DIK_UP, DIK_LEFT,
// DIK_RIGHT, DIK_DOWN), A and Start for INPUT_MENU_CHOOSE and
// INPUT_MENU_CHOOSE_ALT that the menus choose with, B for DIK_ESCAPE; every
// pad button is a binding of its own as well.

#include "plugins/ctrldev/InputSource.h"
#include "plugins/ctrldev/PressTracker.h"

#include "framework/devices/InputDevice.h"

#include <memory>
#include <vector>

class CSubclassManager;

class CCtrlDevice : public IInputDevice, private IInputEvents
{
public:
    CCtrlDevice();

    bool Init(IEnvironment* environment, HWND window) override;
    bool Release() override;
    void InputUpdate(float elapsed) override;

    bool WasKeyPressed(int scanCode) override;
    // Keys are their own bindings.
    int KeyToBinding(int scanCode) override;
    bool IsBindingDown(int binding) override;
    bool WasBindingPressed(int binding) override;
    int GetPressedBinding() override;
    // Not Escape (it cancels), P (the day's pause), F3 (screenshot), F11
    // (console), nor Pad B (Escape's stand-in), nor anything that names no
    // key or button.
    bool AcceptBinding(int binding) override;
    void ConfirmBinding(int binding) override;
    std::string GetBindingName(int binding) override;
    bool IsShiftDown() override;

private:
    static LRESULT Handler(void* self, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnKey(int code, bool down, int virtualKey) override;
    void OnMouse(UINT message, WPARAM wParam, LPARAM lParam);
    void OnWheel(WPARAM wParam);
    void OnFocusLost();
    void OnPadButton(int pad, PadButton button, bool down) override;
    void KeyMessage(int type, int code, int value);
    void MouseMessage(int type);
    // The window point (client pixels) as a pixel of the frame.
    void ToFrame(int& x, int& y) const;

    IEnvironment* m_environment = nullptr;
    CSubclassManager* m_chain = nullptr;
    // Made with the device and kept while the library is loaded; it holds
    // system resources only between Init and Release.
    const std::unique_ptr<IInputSource> m_source;
    CPressTracker m_tracker;
    std::vector<AppMessage> m_pending;
    int m_mouseX = 0;
    int m_mouseY = 0;
    int m_mouseButtons = 0;
    bool m_running = false;
};
