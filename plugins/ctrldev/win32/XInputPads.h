#pragma once
// Game controllers through XInput: the four players' slots, plugged in and
// out at any time. A slot with a pad is read once a frame; an empty one is
// looked at once a second only, because asking an empty slot costs
// milliseconds on Windows. A pad is its slot, 0 to 3.
//
// What a pad holds when it is plugged in, or when the window comes back
// after losing the focus, counts once it is let go and pressed again, as a
// key held then does.

#include "plugins/ctrldev/PadButtons.h"

#include "platform/Win32Types.h"

#include <xinput.h>

#include <array>

class CXInputPads
{
public:
    void Stop();
    // Hands over what the pads did since the last call.
    void Poll(IPadListener& listener);
    void ForgetHeld();

    // A pad's state as buttons, told to the listener (none: taken silently).
    static void Apply(int pad, const XINPUT_GAMEPAD& state, CPadButtons& buttons,
                      IPadListener* listener);

private:
    struct Slot
    {
        bool connected = false;
        DWORD packet = 0;
        DWORD nextLook = 0; // GetTickCount when an empty slot is asked again
    };

    std::array<Slot, XUSER_MAX_COUNT> m_slots{};
    CPadButtons m_buttons;
    bool m_adopt = false;
};
