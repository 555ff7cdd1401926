// Windows: keys come from the keyboard itself, which DirectInput reads for
// the window in the foreground, so the keys are made as the keyboard makes
// them (SendInput, by scan code). A key has reached DirectInput once the
// window's key message for it is in the queue: input goes to the low-level
// hooks before it is queued for the window. Those messages are taken out of
// the queue unhandled, so that no key reaches the window's own procedure
// (Alt would start its menu).

#include "tests/plugins/InputTestKit.h"

#include "platform/Input.h"

#include <chrono>

namespace
{
constexpr auto Deadline = std::chrono::seconds(5);

bool Arrived(const MSG& message, int code, bool down)
{
    const bool keyDown = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
    const bool keyUp = message.message == WM_KEYUP || message.message == WM_SYSKEYUP;
    return (down ? keyDown : keyUp) && KeyScanCode(message.lParam) == code;
}
} // namespace

void TestKeyboard::TakeFocus()
{
    SetForegroundWindow(m_window);
    EXPECT_EQ(GetForegroundWindow(), m_window) << "the keys go to the window in the foreground";
}

void TestKeyboard::Send(int code, bool down, bool repeat)
{
    INPUT key{};
    key.type = INPUT_KEYBOARD;
    key.ki.wScan = static_cast<WORD>(code & 0x7F);
    key.ki.dwFlags = KEYEVENTF_SCANCODE | ((code & 0x80) != 0 ? KEYEVENTF_EXTENDEDKEY : 0) |
                     (down ? 0 : KEYEVENTF_KEYUP);
    ASSERT_EQ(SendInput(1, &key, sizeof(key)), 1u) << "SendInput: " << GetLastError();
    const auto end = std::chrono::steady_clock::now() + Deadline;
    MSG message{};
    while (std::chrono::steady_clock::now() < end)
    {
        while (PeekMessageA(&message, m_window, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE))
            if (Arrived(message, code, down))
                return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_KEY);
    }
    ADD_FAILURE() << "key " << code << (down ? " down" : " up") << " never reached the window";
}
