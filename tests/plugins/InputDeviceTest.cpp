// ctrldev, loaded as the program loads it, on either system: the keys as the
// system's input source reads them (TestKeyboard), the window's mouse and
// focus messages through a "SubclassManager" chain; its answers and its
// messages to the receivers are checked frame by frame.

#include "tests/plugins/InputTestKit.h"

#include "platform/Input.h"
#include "platform/KeyCodes.h"

#include <cstdint>

namespace
{
constexpr int MouseLeft = 0x1000 + 1, PadA = 0x2000 + 1;

TEST_F(InputDeviceTest, AKeyBecomesItsCodeOnePressAndItsMessages)
{
    m_keyboard.Down(DIK_UP);
    EXPECT_EQ(Frame(), (Heard{{INPUT_KEY_DOWN, DIK_UP, VK_UP}, {INPUT_KEY_PRESS, 0, DIK_UP}}));
    EXPECT_TRUE(m_device->IsBindingDown(m_device->KeyToBinding(DIK_UP)));
    // The menu moves on Up and chooses on the jump binding, Up by default:
    // the first question takes the press, every later one in the frame is told no.
    EXPECT_TRUE(m_device->WasKeyPressed(DIK_UP));
    EXPECT_FALSE(m_device->WasBindingPressed(m_device->KeyToBinding(DIK_UP)));
    EXPECT_FALSE(m_device->WasKeyPressed(DIK_UP));

    m_keyboard.Repeat(DIK_UP); // held: the repeats are no presses
    EXPECT_EQ(Frame(), Heard{});
    EXPECT_FALSE(m_device->WasKeyPressed(DIK_UP));
    EXPECT_TRUE(m_device->IsBindingDown(DIK_UP));
    m_keyboard.Up(DIK_UP);
    EXPECT_EQ(Frame(), (Heard{{INPUT_KEY_UP, DIK_UP, VK_UP}}));
    EXPECT_FALSE(m_device->IsBindingDown(DIK_UP));
}

TEST_F(InputDeviceTest, APressLastsOneFrameEvenWhenTheKeyWentUpInsideIt)
{
    m_keyboard.Down(DIK_LEFT);
    m_keyboard.Up(DIK_LEFT);
    m_keyboard.Down(DIK_RETURN);
    Frame();
    EXPECT_FALSE(m_device->IsBindingDown(DIK_LEFT));
    EXPECT_TRUE(m_device->WasBindingPressed(DIK_LEFT));
    Frame(); // nobody asked for Return in its frame: it is gone
    EXPECT_FALSE(m_device->WasKeyPressed(DIK_RETURN));
}

TEST_F(InputDeviceTest, RedefiningAKeyTakesOnlyNewPresses)
{
    m_keyboard.Down(DIK_RETURN);
    Frame();
    ASSERT_TRUE(m_device->WasKeyPressed(DIK_RETURN)); // the Return that starts the redefinition
    Frame();
    EXPECT_EQ(m_device->GetPressedBinding(), 0) << "Return is held, not pressed again";
    m_keyboard.Down(DIK_LCONTROL);
    Frame();
    const int binding = m_device->GetPressedBinding();
    EXPECT_EQ(binding, DIK_LCONTROL);
    EXPECT_FALSE(m_device->WasKeyPressed(DIK_LCONTROL)) << "the press that chose it acts no more";
}

TEST_F(InputDeviceTest, KeysWithAltAreTheProgramsShortcutsAndFocusLossLetsGoOfEverything)
{
    m_keyboard.Down(DIK_LSHIFT);
    m_keyboard.Down(DIK_LMENU);
    m_keyboard.Down(DIK_RETURN); // Alt+Enter: full screen, not "choose"
    m_keyboard.Up(DIK_RETURN);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    Frame();
    EXPECT_FALSE(m_device->WasKeyPressed(DIK_RETURN));
    EXPECT_TRUE(m_device->WasKeyPressed(DIK_LMENU)) << "Alt alone is a key like any";
    EXPECT_TRUE(m_device->IsShiftDown());
    EXPECT_TRUE(m_device->IsBindingDown(MouseLeft));

    Send(WM_ACTIVATE, WA_INACTIVE, 0);
    const Heard heard = Frame();
    EXPECT_FALSE(m_device->IsShiftDown());
    EXPECT_FALSE(m_device->IsBindingDown(DIK_LMENU));
    EXPECT_FALSE(m_device->IsBindingDown(MouseLeft));
    EXPECT_EQ(heard, (Heard{{INPUT_KEY_UP, DIK_LSHIFT, 0},
                            {INPUT_KEY_UP, DIK_LMENU, 0},
                            {INPUT_MOUSE, (10 << 16) | 10, 0}}));

    // What was held when the focus went counts no more when it comes back.
    Send(WM_ACTIVATE, WA_ACTIVE, 0);
    m_keyboard.Up(DIK_LSHIFT);
    m_keyboard.Up(DIK_LMENU);
    m_keyboard.Down(DIK_RETURN);
    EXPECT_EQ(Frame(),
              (Heard{{INPUT_KEY_DOWN, DIK_RETURN, VK_RETURN}, {INPUT_KEY_PRESS, 0, DIK_RETURN}}));
    EXPECT_TRUE(m_device->WasKeyPressed(DIK_RETURN)) << "Alt was let go: Return is a press";
}

TEST_F(InputDeviceTest, TheMouseIsReportedInFramePixelsWhereverTheFrameIsShown)
{
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(100, 50));
    Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 50));
    Send(WM_MOUSEWHEEL, MAKEWPARAM(MK_LBUTTON, 2 * WHEEL_DELTA), MAKELPARAM(500, 500));
    Send(WM_MOUSEWHEEL, MAKEWPARAM(MK_LBUTTON, static_cast<WORD>(-WHEEL_DELTA)), 0);
    const int at = (100 << 16) | 50;
    EXPECT_EQ(Frame(), (Heard{{INPUT_MOUSE, at, 0},
                              {INPUT_MOUSE, at, 1},
                              {INPUT_WHEEL_UP, at, 1},
                              {INPUT_WHEEL_UP, at, 1},
                              {INPUT_WHEEL_DOWN, at, 1}}));
    EXPECT_TRUE(m_device->WasBindingPressed(MouseLeft));

    // Smaller and wider: the frame is shown at half its size, 320 x 240 at (40, 0).
    m_window.Resize(400, 240);
    Send(WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(90, 25));
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5)); // on the bars: outside the frame
    const int outside = static_cast<int>((std::uint32_t(-70 & 0xFFFF) << 16) | 10);
    EXPECT_EQ(Frame(), (Heard{{INPUT_MOUSE, at, 3}, {INPUT_MOUSE, outside, 3}}));
}

TEST_F(InputDeviceTest, WhichBindingsMayBeAssignedAndTheNamesOfButtons)
{
    const struct
    {
        int binding;
        bool accepted;
        const char* name; // null: the keyboard layout's
    } cases[] = {
        {DIK_LEFT, true, nullptr},
        {DIK_LCONTROL, true, nullptr},
        {DIK_A, true, "A"},
        {DIK_SPACE, true, nullptr},
        {DIK_NUMPADENTER, true, nullptr},
        {DIK_ESCAPE, false, nullptr},
        {DIK_P, false, "P"},
        {DIK_F3, false, "F3"},
        {DIK_F11, false, "F11"},
        {MouseLeft, true, "Mouse Left"},
        {PadA, true, "Pad A"},
        {PadA + 1, false, "Pad B"},
        {0, false, "None"},
        {0x1000 + 9, false, "Unknown"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(m_device->AcceptBinding(c.binding), c.accepted) << c.binding;
        if (c.name != nullptr)
            EXPECT_EQ(m_device->GetBindingName(c.binding), c.name) << c.binding;
        else
            EXPECT_FALSE(m_device->GetBindingName(c.binding).empty()) << c.binding;
    }
}
} // namespace
