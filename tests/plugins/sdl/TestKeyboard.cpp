// Linux: keys are the window's key messages, which the platform layer makes
// from SDL's key events; these are made the same way and go through the
// chain as the window procedure hands them on.

#include "tests/plugins/InputTestKit.h"

#include "platform/Input.h"
#include "platform/KeyCodes.h"

namespace
{
struct KeyRow
{
    int code;
    int virtualKey;
};

// The keys the tests press.
constexpr KeyRow Keys[] = {
    {DIK_ESCAPE, VK_ESCAPE},
    {DIK_RETURN, VK_RETURN},
    {DIK_LCONTROL, VK_CONTROL},
    {DIK_LSHIFT, VK_SHIFT},
    {DIK_LMENU, VK_MENU},
    {DIK_SPACE, VK_SPACE},
    {DIK_A, 'A'},
    {DIK_F10, VK_F10},
    {DIK_UP, VK_UP},
    {DIK_LEFT, VK_LEFT},
    {DIK_RIGHT, VK_RIGHT},
    {DIK_DOWN, VK_DOWN},
};

int VirtualKeyOf(int code)
{
    for (const KeyRow& row : Keys)
        if (row.code == code)
            return row.virtualKey;
    ADD_FAILURE() << "no virtual key for the test's key " << code;
    return 0;
}
} // namespace

void TestKeyboard::TakeFocus()
{
    // The messages go to the window whether it has the focus or not.
}

void TestKeyboard::Send(int code, bool down, bool repeat)
{
    // As the platform: keys with Alt held (and without Ctrl), Alt itself and
    // F10 are system keys, with bit 29 while Alt is held.
    const bool alt = Holds(DIK_LMENU) || code == DIK_LMENU;
    const bool system = (alt && !Holds(DIK_LCONTROL)) || code == DIK_LMENU || code == DIK_F10;
    LPARAM bits = 1 | (static_cast<LPARAM>(code & 0x7F) << 16) |
                  (static_cast<LPARAM>((code & 0x80) != 0) << 24);
    if (system && alt)
        bits |= LPARAM(1) << 29;
    if (repeat || !down)
        bits |= LPARAM(1) << 30;
    if (!down)
        bits |= LPARAM(1) << 31;
    const UINT message =
        system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    m_chain.Dispatch(m_window, message, static_cast<WPARAM>(VirtualKeyOf(code)), bits);
}
