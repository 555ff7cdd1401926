/*
 * Turns what a test scripts into the answers the game reads frame by frame. Key changes and mouse
 * messages wait until InputUpdate, which works out the new presses and the keys held and sends the
 * messages on; the queries then read or use up those presses. A test therefore scripts its input
 * before the frame that is to see it.
 */
#include "tests/game/ScriptedInput.h"

#include "platform/KeyCodes.h"

#include <cstdint>

namespace
{
AppMessage MouseMessage(int type, int x, int y, int buttons)
{
    AppMessage message;
    message.type = type;
    // x goes in the high half and y in the low: (300, 421) gives 0x012C01A5.
    message.param1 = static_cast<int>((static_cast<std::uint32_t>(x & 0xFFFF) << 16) |
                                      static_cast<std::uint32_t>(y & 0xFFFF));
    message.param2 = buttons;
    return message;
}
} // namespace

void ScriptedInput::MoveMouse(int x, int y, int buttons)
{
    m_mouse.push_back(MouseMessage(INPUT_MOUSE, x, y, buttons));
}

void ScriptedInput::Click(int x, int y)
{
    MoveMouse(x, y, 1);
    MoveMouse(x, y, 0);
}

void ScriptedInput::TurnWheel(int x, int y, int notches)
{
    for (; notches > 0; --notches)
        m_mouse.push_back(MouseMessage(INPUT_WHEEL_UP, x, y, 0));
    for (; notches < 0; ++notches)
        m_mouse.push_back(MouseMessage(INPUT_WHEEL_DOWN, x, y, 0));
}

void ScriptedInput::InputUpdate(float)
{
    m_pressed.clear();
    for (int key : m_nextDown)
        if (m_down.count(key) == 0)
            m_pressed.insert(key);
    m_down = m_nextDown;
    // Done after m_down has its copy, so a tap is down for one frame.
    for (int key : m_tapped)
        m_nextDown.erase(key);
    m_tapped.clear();
    std::vector<AppMessage> mouse;
    // Swapped out first, so messages queued during Dispatch wait for the next update.
    mouse.swap(m_mouse);
    for (const AppMessage& message : mouse)
        Dispatch(message);
}

bool ScriptedInput::WasKeyPressed(int scanCode)
{
    return m_pressed.erase(scanCode) != 0;
}

int ScriptedInput::GetPressedBinding()
{
    if (m_pressed.empty())
        return 0;
    int key = *m_pressed.begin();
    m_pressed.erase(m_pressed.begin());
    return KeyToBinding(key);
}

std::string ScriptedInput::GetBindingName(int binding)
{
    switch (binding - BindingBase)
    {
    case DIK_LEFT:
        return "Left";
    case DIK_RIGHT:
        return "Right";
    case DIK_UP:
        return "Up";
    case DIK_LCONTROL:
        return "Ctrl";
    default:
        return "Key " + std::to_string(binding - BindingBase);
    }
}
