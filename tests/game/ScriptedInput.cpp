/*
 * Plays scripted keys frame by frame: the test edits the next key set, and InputUpdate compares it
 * with the current one to find new presses.
 */
#include "tests/game/ScriptedInput.h"

void ScriptedInput::InputUpdate(float)
{
    m_pressed.clear();
    for (int key : m_nextDown)
        if (m_down.count(key) == 0)
            m_pressed.insert(key);
    m_down = m_nextDown;
    // Must follow the copy into m_down; erased earlier, a tapped key would never be seen as down.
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
    case 203:
        return "Left";
    case 205:
        return "Right";
    case 200:
        return "Up";
    case 29:
        return "Ctrl";
    default:
        return "Key " + std::to_string(binding - BindingBase);
    }
}
