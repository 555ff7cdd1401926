#include "tests/game/ScriptedInput.h"

#include "platform/KeyCodes.h"

void ScriptedInput::InputUpdate(float)
{
    m_pressed.clear();
    for (int key : m_nextDown)
        if (m_down.count(key) == 0)
            m_pressed.insert(key);
    m_down = m_nextDown;
    for (int key : m_tapped)
        m_nextDown.erase(key);
    m_tapped.clear();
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
