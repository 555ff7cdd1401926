// Windows: an XInput pad's state as the buttons ctrldev makes of it. No pad
// can be plugged in here, so the states are made up; the device's keys for
// the buttons are those the Linux suite checks with SDL's virtual pads.

#include "plugins/ctrldev/win32/XInputPads.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace
{
// Keeps the reports in the order they came. The tests compare the whole list, so an extra, missing
// or swapped report fails them.
class Recorder : public IPadListener
{
public:
    void OnPadButton(int pad, PadButton button, bool down) override
    {
        told.emplace_back(pad, button, down);
    }
    std::vector<std::tuple<int, PadButton, bool>> told;
};

using Told = std::vector<std::tuple<int, PadButton, bool>>;

XINPUT_GAMEPAD Buttons(WORD bits)
{
    XINPUT_GAMEPAD state{};
    state.wButtons = bits;
    return state;
}

TEST(XInputPads, EachButtonIsAPadButtonOfItsOwn)
{
    const struct
    {
        WORD bit;
        PadButton button;
    } cases[] = {
        {XINPUT_GAMEPAD_A, PadA},
        {XINPUT_GAMEPAD_B, PadB},
        {XINPUT_GAMEPAD_START, PadStart},
        {XINPUT_GAMEPAD_BACK, PadBack},
        {XINPUT_GAMEPAD_DPAD_UP, PadUp},
        {XINPUT_GAMEPAD_DPAD_DOWN, PadDown},
        {XINPUT_GAMEPAD_DPAD_LEFT, PadLeft},
        {XINPUT_GAMEPAD_DPAD_RIGHT, PadRight},
        {XINPUT_GAMEPAD_LEFT_SHOULDER, PadLeftShoulder},
        {XINPUT_GAMEPAD_RIGHT_THUMB, PadRightStickPress},
    };
    for (const auto& c : cases)
    {
        // Fresh for each case, since this object carries what is held from one Apply to the next.
        CPadButtons buttons;
        Recorder recorder;
        // Pad number 2 must come back unchanged in both reports.
        CXInputPads::Apply(2, Buttons(c.bit), buttons, &recorder);
        CXInputPads::Apply(2, Buttons(c.bit), buttons, &recorder); // held: told once
        CXInputPads::Apply(2, Buttons(0), buttons, &recorder);
        EXPECT_EQ(recorder.told, (Told{{2, c.button, true}, {2, c.button, false}})) << c.bit;
    }
}

TEST(XInputPads, SticksAndTriggersArePushedPastHalfWayAndLetGoBelowAQuarter)
{
    CPadButtons buttons;
    Recorder recorder;
    XINPUT_GAMEPAD state{};
    // Clears the list but keeps `buttons`, so each call returns only what changed since the state
    // before it.
    const auto apply = [&](SHORT x, SHORT y, BYTE trigger)
    {
        recorder.told.clear();
        state.sThumbLX = x;
        state.sThumbLY = y;
        state.bLeftTrigger = trigger;
        CXInputPads::Apply(0, state, buttons, &recorder);
        return recorder.told;
    };
    // Up is positive on XInput's sticks.
    EXPECT_EQ(apply(0, 20000, 0), (Told{{0, PadStickUp, true}}));
    // 12000 is under half of 32767 but over a quarter, so a stick already pushed stays pushed.
    EXPECT_EQ(apply(0, 12000, 0), Told{}) << "in the slack: still held";
    // 5000 is below a quarter, which lets go of up. The press of left is expected ahead of that
    // release.
    EXPECT_EQ(apply(-20000, 5000, 0), (Told{{0, PadStickLeft, true}, {0, PadStickUp, false}}));
    // -32768 has no positive counterpart in a SHORT, so this checks the extreme of both axes. Left
    // is already held and isn't told again.
    EXPECT_EQ(apply(-32768, -32768, 0), (Told{{0, PadStickDown, true}}));
    EXPECT_EQ(
        apply(0, 0, 200),
        (Told{{0, PadStickLeft, false}, {0, PadStickDown, false}, {0, PadLeftTrigger, true}}));
    // The trigger runs from 0 to 255: 200 is past half, 100 lies in the slack, and 30 is below a
    // quarter.
    EXPECT_EQ(apply(0, 0, 100), Told{});
    EXPECT_EQ(apply(0, 0, 30), (Told{{0, PadLeftTrigger, false}}));
}

TEST(XInputPads, AStateTakenSilentlyIsToldNothingAndLettingGoLater)
{
    CPadButtons buttons;
    Recorder recorder;
    // With no listener the state is still taken into `buttons`, which is why the same state tells
    // nothing on the next call.
    CXInputPads::Apply(1, Buttons(XINPUT_GAMEPAD_A), buttons, nullptr);
    CXInputPads::Apply(1, Buttons(XINPUT_GAMEPAD_A), buttons, &recorder);
    EXPECT_EQ(recorder.told, Told{}) << "A was held when the pad came: no press";
    CXInputPads::Apply(1, Buttons(0), buttons, &recorder);
    EXPECT_EQ(recorder.told, (Told{{1, PadA, false}}));
}
} // namespace
