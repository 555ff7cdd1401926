/*
 * Reads the XInput slots and turns each pad's state into button changes. Poll skips empty slots
 * that are not due and pads whose packet number stands still; the rest go through Apply, which
 * feeds m_buttons and, through it, the listener. A new pad, or the first Poll after ForgetHeld, is
 * applied without a listener, so m_buttons learns what is held and nobody is told.
 */
#include "plugins/ctrldev/win32/XInputPads.h"

#include "foundation/Log.h"

namespace
{
constexpr DWORD LookForPadsEveryMs = 1000;

struct ButtonBit
{
    WORD bit;
    PadButton button;
};

// XInput has no Guide button, and reports the triggers and sticks apart.
constexpr ButtonBit Buttons[] = {
    {XINPUT_GAMEPAD_A, PadA},
    {XINPUT_GAMEPAD_B, PadB},
    {XINPUT_GAMEPAD_X, PadX},
    {XINPUT_GAMEPAD_Y, PadY},
    {XINPUT_GAMEPAD_BACK, PadBack},
    {XINPUT_GAMEPAD_START, PadStart},
    {XINPUT_GAMEPAD_LEFT_THUMB, PadLeftStickPress},
    {XINPUT_GAMEPAD_RIGHT_THUMB, PadRightStickPress},
    {XINPUT_GAMEPAD_LEFT_SHOULDER, PadLeftShoulder},
    {XINPUT_GAMEPAD_RIGHT_SHOULDER, PadRightShoulder},
    {XINPUT_GAMEPAD_DPAD_UP, PadUp},
    {XINPUT_GAMEPAD_DPAD_DOWN, PadDown},
    {XINPUT_GAMEPAD_DPAD_LEFT, PadLeft},
    {XINPUT_GAMEPAD_DPAD_RIGHT, PadRight},
};

int TriggerPush(BYTE trigger)
{
    // Multiplied before dividing, because 128 / 255 alone is 0 in whole numbers; 0 stays 0 and 255
    // gives exactly FullPush.
    return trigger * CPadButtons::FullPush / 255;
}
} // namespace

void CXInputPads::Stop()
{
    m_slots = {};
    m_buttons.Clear();
    m_adopt = false;
}

void CXInputPads::Apply(int pad, const XINPUT_GAMEPAD& state, CPadButtons& buttons,
                        IPadListener* listener)
{
    for (const ButtonBit& entry : Buttons)
        buttons.Set(pad, entry.button, (state.wButtons & entry.bit) != 0, listener);
    // Up is positive on XInput's sticks.
    const int x = state.sThumbLX, y = state.sThumbLY;
    // One axis drives two opposite buttons: x = -20000 pushes left by 20000 and right by -20000.
    // In int, the negative of -32768 fits, which it would not in a SHORT.
    buttons.Push(pad, PadStickLeft, -x, listener);
    buttons.Push(pad, PadStickRight, x, listener);
    buttons.Push(pad, PadStickUp, y, listener);
    buttons.Push(pad, PadStickDown, -y, listener);
    buttons.Push(pad, PadLeftTrigger, TriggerPush(state.bLeftTrigger), listener);
    buttons.Push(pad, PadRightTrigger, TriggerPush(state.bRightTrigger), listener);
}

void CXInputPads::Poll(IPadListener& listener)
{
    const DWORD now = GetTickCount();
    for (DWORD user = 0; user < XUSER_MAX_COUNT; ++user)
    {
        Slot& slot = m_slots[user];
        const int pad = static_cast<int>(user);
        if (!slot.connected && static_cast<LONG>(now - slot.nextLook) < 0)
            continue;
        XINPUT_STATE state{};
        if (XInputGetState(user, &state) != ERROR_SUCCESS)
        {
            if (slot.connected)
            {
                m_buttons.Remove(pad, listener);
                LogMessage("ctrldev: the controller of slot %d was unplugged", pad + 1);
            }
            // The fresh Slot also drops the packet number, and the next pad here counts as newly
            // plugged in.
            slot = Slot{};
            slot.nextLook = now + LookForPadsEveryMs;
            continue;
        }
        const bool plugged = !slot.connected;
        if (plugged)
            LogMessage("ctrldev: a controller was plugged in, slot %d", pad + 1);
        if (!plugged && !m_adopt && state.dwPacketNumber == slot.packet)
            continue; // nothing moved
        slot.connected = true;
        slot.packet = state.dwPacketNumber;
        Apply(pad, state.Gamepad, m_buttons, plugged || m_adopt ? nullptr : &listener);
    }
    // Lowered only after the loop, so that one ForgetHeld covers every pad read in this pass.
    m_adopt = false;
}

void CXInputPads::ForgetHeld()
{
    // Only a mark: the buttons are brought up to date by the next Poll, which then reads even a
    // pad whose packet number has not changed.
    m_adopt = true;
}
