/*
 * Keeps one up-or-down flag per pad button and tells the listener only when a flag changes.
 */
#include "plugins/ctrldev/PadButtons.h"

namespace
{
// Of FullPush: half way and a quarter.
constexpr int PressAt = 16384;
constexpr int ReleaseBelow = 8192;
} // namespace

void CPadButtons::Set(int pad, PadButton button, bool down, IPadListener* listener)
{
    if (button < PadA || button >= PadButtonEnd)
        return;
    // A pad not seen before gets an entry with every button up, so a first "up" changes nothing.
    bool& held = m_down[pad][button];
    if (held == down)
        return;
    held = down;
    if (listener != nullptr)
        listener->OnPadButton(pad, button, down);
}

void CPadButtons::Push(int pad, PadButton button, int amount, IPadListener* listener)
{
    if (button < PadA || button >= PadButtonEnd)
        return;
    const bool wasDown = m_down[pad][button];
    // From rest, 16384 is not yet a press but 16385 is; once down, 8192 still holds and 8191 lets
    // go.
    Set(pad, button, wasDown ? amount >= ReleaseBelow : amount > PressAt, listener);
}

void CPadButtons::Remove(int pad, IPadListener& listener)
{
    auto found = m_down.find(pad);
    if (found == m_down.end())
        return;
    for (int button = PadA; button < PadButtonEnd; ++button)
        Set(pad, static_cast<PadButton>(button), false, &listener);
    m_down.erase(pad);
}

void CPadButtons::ForgetHeld()
{
    for (auto& [pad, down] : m_down)
        down.fill(false);
}

void CPadButtons::Clear()
{
    m_down.clear();
}
