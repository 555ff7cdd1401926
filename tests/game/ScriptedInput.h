#pragma once
// An input device driven by the test, with the semantics of the real one:
// InputUpdate starts a frame; a key that went down since the last frame is
// a press, reported once, to the first WasKeyPressed or WasBindingPressed
// (or GetPressedBinding) that asks for it in that frame, and lost when the
// frame passes without anyone asking. Holding a key is not a new press.
//
// A binding is the scan code plus BindingBase, so that a game mixing up
// keys and bindings fails the tests. The mouse is heard as the real device
// hands it on: as messages to the receivers, in the next InputUpdate.

#include "framework/devices/InputDevice.h"

#include <set>
#include <string>
#include <vector>

class ScriptedInput : public IInputDevice
{
public:
    static constexpr int BindingBase = 1000;

    // Down from the next frame on (a press in that frame).
    void Hold(int scanCode) { m_nextDown.insert(scanCode); }
    // Up from the next frame on.
    void Release(int scanCode) { m_nextDown.erase(scanCode); }
    void ReleaseAll() { m_nextDown.clear(); }
    // Down for the next frame only.
    void Tap(int scanCode)
    {
        Hold(scanCode);
        m_tapped.insert(scanCode);
    }
    // Bindings that AcceptBinding turns down.
    void Refuse(int binding) { m_refused.insert(binding); }

    // The pointer moved to (x, y), with the buttons held (bit 0 the left).
    void MoveMouse(int x, int y, int buttons = 0);
    // The left button pressed and let go at (x, y), within one frame.
    void Click(int x, int y);
    // The wheel turned at (x, y): notches away from the player positive.
    void TurnWheel(int x, int y, int notches);

    bool IsDown(int scanCode) const { return m_down.count(scanCode) != 0; }
    const std::vector<int>& Confirmed() const { return m_confirmed; }

    bool Init(IEnvironment*, HWND) override { return true; }
    bool Release() override { return true; }
    void InputUpdate(float elapsed) override;
    bool WasKeyPressed(int scanCode) override;
    int KeyToBinding(int scanCode) override { return scanCode + BindingBase; }
    bool IsBindingDown(int binding) override { return IsDown(binding - BindingBase); }
    bool WasBindingPressed(int binding) override { return WasKeyPressed(binding - BindingBase); }
    int GetPressedBinding() override;
    bool AcceptBinding(int binding) override { return m_refused.count(binding) == 0; }
    void ConfirmBinding(int binding) override { m_confirmed.push_back(binding); }
    // "Left", "Right", "Up", "Ctrl" for the default keys, else "Key <scan code>".
    std::string GetBindingName(int binding) override;
    bool IsShiftDown() override { return false; }

private:
    std::set<int> m_down;
    std::set<int> m_nextDown;
    std::set<int> m_tapped;
    // Pressed this frame and not reported yet.
    std::set<int> m_pressed;
    std::set<int> m_refused;
    std::vector<int> m_confirmed;
    // Mouse messages for the next InputUpdate.
    std::vector<AppMessage> m_mouse;
};
