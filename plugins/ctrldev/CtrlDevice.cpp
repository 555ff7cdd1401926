/*
 * Turns window messages and the input source's key and pad events into held state, one-time
 * presses and queued application messages. Window messages enter through Handler: the source sees
 * them first, then mouse, wheel and focus loss are dealt with here, while keys and pad buttons
 * come back from the source through OnKey and OnPadButton. Keys and buttons are entered in
 * m_tracker, which answers the questions about bindings, and the messages wait in m_pending.
 * InputUpdate polls the source, starts the tracker's next frame and dispatches what has gathered.
 */
#include "plugins/ctrldev/CtrlDevice.h"

#include "plugins/ctrldev/BindingNames.h"
#include "plugins/gfxshared/FrameLayout.h"

#include "foundation/Log.h"
#include "framework/ServiceNames.h"
#include "framework/SubclassManager.h"
#include "framework/devices/RenderDevice.h"
#include "platform/Input.h"
#include "platform/KeyCodes.h"

#include <cstdint>

namespace
{
constexpr const char* HandlerName = "ctrldev";
constexpr int Keyboard = 0; // the tracker's source for keyboard and mouse

// The key a pad button stands for, 0 for none.
int KeyOfPadButton(PadButton button)
{
    switch (button)
    {
    case PadUp:
    case PadStickUp:
        return DIK_UP;
    case PadDown:
    case PadStickDown:
        return DIK_DOWN;
    case PadLeft:
    case PadStickLeft:
        return DIK_LEFT;
    case PadRight:
    case PadStickRight:
        return DIK_RIGHT;
    case PadA:
        return INPUT_MENU_CHOOSE;
    case PadStart:
        return INPUT_MENU_CHOOSE_ALT;
    case PadB:
        return DIK_ESCAPE;
    default:
        return 0;
    }
}

int MouseBit(int button)
{
    // Only left and right have a bit in the mouse messages' button mask; the other buttons yield 0
    // and are known to the tracker alone.
    return button == 1 ? 1 : button == 2 ? 2 : 0;
}

// The mouse button of a button message and whether it went down; 0 for
// other messages.
int MouseButtonOf(UINT message, WPARAM wParam, bool& down)
{
    down = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
           message == WM_XBUTTONDOWN;
    switch (message)
    {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        return 1;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        return 2;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        return 3;
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP:
        // Both side buttons share one message, and the high word of wParam tells which of them it
        // was.
        return HIWORD(wParam) == XBUTTON1 ? 4 : 5;
    default:
        return 0;
    }
}
} // namespace

CCtrlDevice::CCtrlDevice() : m_source(CreateInputSource()) {}

bool CCtrlDevice::Init(IEnvironment* environment, HWND window)
{
    // A second Init starts from a clean state: the old handler is gone before a new one is added
    // under the same name.
    Release();
    m_environment = environment != nullptr ? environment : GetEnvironment();
    m_chain = FindService<CSubclassManager>(ServiceName::SubclassManager, m_environment);
    if (m_chain == nullptr)
    {
        LogError("ctrldev: there is no SubclassManager to hear the window's keys and mouse");
        return false;
    }
    if (!m_source->Start(window))
    {
        m_chain = nullptr;
        return false;
    }
    // The handler joins the chain only once the source runs, so no message reaches a source that
    // failed to start.
    m_chain->AddHandler(HandlerName, this, &CCtrlDevice::Handler);
    m_running = true;
    return true;
}

bool CCtrlDevice::Release()
{
    if (!m_running)
        return true;
    // Undoes Init in reverse: with the handler out of the chain first, no window message can reach
    // the stopped source.
    m_chain->RemoveHandler(HandlerName);
    m_source->Stop();
    m_tracker = CPressTracker();
    m_pending.clear();
    m_mouseButtons = 0;
    m_chain = nullptr;
    m_running = false;
    return true;
}

LRESULT CCtrlDevice::Handler(void* self, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* device = static_cast<CCtrlDevice*>(self);
    // The chain is read before the message is handled, so passing the message on does not depend
    // on m_chain still being set afterwards.
    CSubclassManager* chain = device->m_chain;
    device->OnMessage(message, wParam, lParam);
    return chain->CallNext(window, message, wParam, lParam);
}

void CCtrlDevice::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The source gets every message, also those handled below, and may answer at once by calling
    // OnKey or OnPadButton on this device.
    m_source->OnMessage(message, wParam, lParam, *this);
    switch (message)
    {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP:
        OnMouse(message, wParam, lParam);
        break;
    case WM_MOUSEWHEEL:
        OnWheel(wParam);
        break;
    case WM_ACTIVATE:
        // Only the low word holds the activation state; the high word tells whether the window is
        // minimized.
        if (LOWORD(wParam) == WA_INACTIVE)
            OnFocusLost();
        break;
    default:
        break;
    }
}

void CCtrlDevice::OnKey(int code, bool down, int virtualKey)
{
    if (code == 0)
        return;
    if (!down)
    {
        // A release counts only if the tracker knew the key as held. One that was let go by
        // OnFocusLost, for instance, sends no second key-up message.
        if (m_tracker.Up(Keyboard, code))
            KeyMessage(INPUT_KEY_UP, code, virtualKey);
        return;
    }
    // A key already down is a repeat, or a pad button is holding it as an alias; either way the
    // receivers have had their key-down message.
    if (m_tracker.IsDown(code))
        return;
    m_tracker.Down(Keyboard, code);
    KeyMessage(INPUT_KEY_DOWN, code, virtualKey);
    KeyMessage(INPUT_KEY_PRESS, code, virtualKey);
}

void CCtrlDevice::KeyMessage(int type, int code, int value)
{
    AppMessage message;
    message.type = type;
    // The layouts differ: a press carries the key code in param2 and drops the value, while down
    // and up carry the code in param1 and the virtual key in param2.
    if (type == INPUT_KEY_PRESS)
        message.param2 = code;
    else
    {
        message.param1 = code;
        message.param2 = value;
    }
    m_pending.push_back(message);
}

void CCtrlDevice::MouseMessage(int type)
{
    AppMessage message;
    message.type = type;
    // Packs x into the high and y into the low 16 bits: (320, 240) becomes 0x014000F0. The masks
    // keep a negative y from overwriting x with its sign bits.
    message.param1 = static_cast<int>((static_cast<std::uint32_t>(m_mouseX & 0xFFFF) << 16) |
                                      static_cast<std::uint32_t>(m_mouseY & 0xFFFF));
    message.param2 = m_mouseButtons;
    m_pending.push_back(message);
}

void CCtrlDevice::ToFrame(int& x, int& y) const
{
    int width = 0, height = 0;
    if (!m_source->ToOutput(x, y, width, height))
        return;
    // This frame size serves only while no renderer is registered; otherwise the renderer's own
    // size decides the mapping.
    int frameWidth = 640, frameHeight = 480;
    if (auto* renderer = FindService<IRenderDevice>(ServiceName::Renderer, m_environment))
    {
        frameWidth = renderer->GetScreenWidth();
        frameHeight = renderer->GetScreenHeight();
    }
    OutputToFrame(FitFrame(frameWidth, frameHeight, width, height), frameWidth, frameHeight, x, y);
}

void CCtrlDevice::OnMouse(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The casts to short keep the sign, as client coordinates are negative left of or above the
    // client area.
    m_mouseX = static_cast<short>(LOWORD(lParam));
    m_mouseY = static_cast<short>(HIWORD(lParam));
    ToFrame(m_mouseX, m_mouseY);
    bool down = false;
    const int button = MouseButtonOf(message, wParam, down);
    if (button != 0)
    {
        const int binding = Binding::MouseBase + button;
        if (down)
        {
            m_tracker.Down(Keyboard, binding);
            m_mouseButtons |= MouseBit(button);
        }
        else
        {
            m_tracker.Up(Keyboard, binding);
            m_mouseButtons &= ~MouseBit(button);
        }
    }
    // Sent for plain moves as well as buttons, after the mask is updated, so the message shows the
    // state that the event led to.
    MouseMessage(INPUT_MOUSE);
}

void CCtrlDevice::OnWheel(WPARAM wParam)
{
    // The high word is signed: 240 makes two up messages, -120 one down message. Each carries the
    // position of the last mouse message, as the wheel's own coordinates are not read.
    const int delta = static_cast<short>(HIWORD(wParam));
    // One message a notch; up (away from the player) is INPUT_WHEEL_UP.
    for (int notches = delta / WHEEL_DELTA; notches != 0; notches -= notches > 0 ? 1 : -1)
        MouseMessage(notches > 0 ? INPUT_WHEEL_UP : INPUT_WHEEL_DOWN);
}

void CCtrlDevice::OnFocusLost()
{
    // Receivers get a key-up message for each held key and for the keys that pad buttons stood
    // for. Mouse and pad bindings have no key message of their own; the mouse is settled below by
    // a single message with an empty mask.
    for (const CPressTracker::Held& held : m_tracker.UpAll())
    {
        if (Binding::IsKey(held.binding))
            KeyMessage(INPUT_KEY_UP, held.binding, 0);
        for (int alias : held.aliases)
            KeyMessage(INPUT_KEY_UP, alias, 0);
    }
    m_source->ForgetHeld();
    if (m_mouseButtons != 0)
    {
        m_mouseButtons = 0;
        MouseMessage(INPUT_MOUSE);
    }
}

void CCtrlDevice::OnPadButton(int pad, PadButton button, bool down)
{
    const int binding = Binding::PadBase + button;
    const int key = KeyOfPadButton(button);
    // Shifted by one because source 0 is the keyboard and mouse: pad 0 becomes source 1.
    const int source = pad + 1;
    if (down)
    {
        // Asked before Down, which would itself make the key count as held. With d-pad up held,
        // pushing the stick up adds a second holder of DIK_UP but no message, and the key-up
        // message waits until neither holds it.
        const bool keyWasDown = key != 0 && m_tracker.IsDown(key);
        m_tracker.Down(source, binding, key != 0 ? std::vector<int>{key} : std::vector<int>{});
        if (key != 0 && !keyWasDown)
        {
            KeyMessage(INPUT_KEY_DOWN, key, 0);
            KeyMessage(INPUT_KEY_PRESS, key, 0);
        }
    }
    else if (m_tracker.Up(source, binding) && key != 0 && !m_tracker.IsDown(key))
        KeyMessage(INPUT_KEY_UP, key, 0);
}

void CCtrlDevice::InputUpdate(float)
{
    if (!m_running)
        return;
    // The order matters: polling first lets this frame's input in, and NextFrame must run before
    // the dispatch so that receivers asking about a press already find it.
    m_source->Poll(*this);
    m_tracker.NextFrame();
    std::vector<AppMessage> messages;
    // Dispatching from a local list keeps the loop valid if a receiver causes new messages to be
    // queued or the device to be released; new messages wait for the next update.
    messages.swap(m_pending);
    for (const AppMessage& message : messages)
        Dispatch(message);
}

bool CCtrlDevice::WasKeyPressed(int scanCode)
{
    // Asking uses the press up, so a second question in the same frame gets false. The range test
    // keeps mouse and pad bindings out of this call.
    return Binding::IsKey(scanCode) && m_tracker.TakePress(scanCode);
}

int CCtrlDevice::KeyToBinding(int scanCode)
{
    return Binding::IsKey(scanCode) ? scanCode : 0;
}

bool CCtrlDevice::IsBindingDown(int binding)
{
    return binding != 0 && m_tracker.IsDown(binding);
}

bool CCtrlDevice::WasBindingPressed(int binding)
{
    return binding != 0 && m_tracker.TakePress(binding);
}

int CCtrlDevice::GetPressedBinding()
{
    // Yields the input's own binding, not its alias: Pad A comes out as 0x2001, not as the menu
    // key it stands for.
    return m_tracker.TakeAnyPress();
}

bool CCtrlDevice::AcceptBinding(int binding)
{
    if (binding == DIK_ESCAPE || binding == DIK_P || binding == DIK_F3 || binding == DIK_F11 ||
        binding == Binding::PadBase + PadB)
        return false;
    // Numbers between the ranges are refused too: 0x1005 is the last mouse button, so 0x1006 names
    // nothing.
    return Binding::IsKey(binding) || Binding::IsMouse(binding) || Binding::IsPad(binding);
}

void CCtrlDevice::ConfirmBinding(int)
{
    // Nothing left to do: GetPressedBinding took the press that chose the
    // binding, so it does not act again in this frame.
}

std::string CCtrlDevice::GetBindingName(int binding)
{
    return BindingName(binding, *m_source);
}

bool CCtrlDevice::IsShiftDown()
{
    // Read from the tracker, so a Shift held while the focus goes away no longer counts.
    return m_tracker.IsDown(DIK_LSHIFT) || m_tracker.IsDown(DIK_RSHIFT);
}
