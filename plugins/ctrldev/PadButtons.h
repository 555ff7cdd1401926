#pragma once
// Which buttons of the pads plugged in are down, whatever system reads the
// pads, and the rule that makes sticks and triggers buttons: pushed past half
// way is down, and down until let go below a quarter, so a stick resting at
// the threshold does not chatter. Only changes are told to the listener.

#include "plugins/ctrldev/Bindings.h"

#include <array>
#include <map>

class IPadListener
{
public:
    virtual ~IPadListener() = default;
    // pad: the reader's own id of the controller.
    virtual void OnPadButton(int pad, PadButton button, bool down) = 0;
};

class CPadButtons
{
public:
    // How far a stick's half or a trigger goes.
    static constexpr int FullPush = 32767;

    // A button of the pad is down or up now. Without a listener the change is
    // taken silently (a button that was held while the game was away).
    void Set(int pad, PadButton button, bool down, IPadListener* listener);
    // A stick's half or a trigger is pushed this far (0 .. FullPush).
    void Push(int pad, PadButton button, int amount, IPadListener* listener);
    // Lets go of the pad's buttons and forgets the pad (it was unplugged).
    void Remove(int pad, IPadListener& listener);
    // Forgets which buttons are down, without a word (the window lost the
    // focus, and the device let go of everything itself).
    void ForgetHeld();
    void Clear();

private:
    std::map<int, std::array<bool, PadButtonEnd>> m_down;
};
