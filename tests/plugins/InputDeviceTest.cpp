// ctrldev, loaded as the program loads it, hears window messages through a
// "SubclassManager" chain as the program's window passes them on, and a
// virtual SDL game controller; its answers and its messages to the receivers
// are checked frame by frame.

#include "tests/plugins/PluginTestKit.h"

#include "framework/SubclassManager.h"
#include "framework/devices/InputDevice.h"
#include "platform/Input.h"
#include "platform/KeyCodes.h"

#include <tuple>

namespace
{
constexpr int MouseLeft = 0x1000 + 1, PadA = 0x2000 + 1;

class Recorder : public CMessageReceiver
{
public:
    bool HandleMessage(const AppMessage& message) override
    {
        seen.emplace_back(message.type, message.param1, message.param2);
        return true;
    }
    std::vector<std::tuple<int, int, int>> seen;
};

class InputDeviceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GetEnvironment()->SetService(ServiceName::SubclassManager, &m_chain);
        ASSERT_NE(m_device.Get(), nullptr);
        ASSERT_TRUE(m_device->Init(GetEnvironment(), m_window.Handle()));
        m_device->AddReceiver(&m_recorder);
    }
    void TearDown() override
    {
        m_device->RemoveReceiver(&m_recorder);
        m_device->Release();
        EXPECT_TRUE(m_chain.IsEmpty()) << "the handler stayed in the chain";
        GetEnvironment()->RemoveService(ServiceName::SubclassManager);
    }

    // A key message as the platform makes it: DirectInput code in the scan
    // code bits (bit 7 as the extended flag), Alt in bit 29, repeat in 30.
    void Key(bool down, int virtualKey, int code, bool repeat = false, bool alt = false)
    {
        LPARAM bits = 1 | (static_cast<LPARAM>(code & 0x7F) << 16) |
                      (static_cast<LPARAM>((code & 0x80) != 0) << 24);
        if (alt)
            bits |= LPARAM(1) << 29;
        if (repeat || !down)
            bits |= LPARAM(1) << 30;
        if (!down)
            bits |= LPARAM(1) << 31;
        const UINT message = alt || virtualKey == VK_MENU ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP)
                                                          : (down ? WM_KEYDOWN : WM_KEYUP);
        m_chain.Dispatch(m_window.Handle(), message, static_cast<WPARAM>(virtualKey), bits);
    }
    void Send(UINT message, WPARAM wParam, LPARAM lParam)
    {
        m_chain.Dispatch(m_window.Handle(), message, wParam, lParam);
    }
    // The next frame begins; what the receiver heard in it.
    std::vector<std::tuple<int, int, int>> Frame()
    {
        m_recorder.seen.clear();
        m_device->InputUpdate(0.016f);
        return m_recorder.seen;
    }

    ShownWindow m_window;
    CSubclassManager m_chain;
    LoadedPlugin<IInputDevice> m_device{"ctrldev.dll"};
    Recorder m_recorder;
};

using Heard = std::vector<std::tuple<int, int, int>>;

TEST_F(InputDeviceTest, AKeyBecomesItsCodeOnePressAndItsMessages)
{
    Key(true, VK_UP, DIK_UP);
    EXPECT_EQ(Frame(), (Heard{{INPUT_KEY_DOWN, DIK_UP, VK_UP}, {INPUT_KEY_PRESS, 0, DIK_UP}}));
    EXPECT_TRUE(m_device->IsBindingDown(m_device->KeyToBinding(DIK_UP)));
    // The menu moves on Up and chooses on the jump binding, Up by default:
    // the first question takes the press, every later one in the frame is told no.
    EXPECT_TRUE(m_device->WasKeyPressed(DIK_UP));
    EXPECT_FALSE(m_device->WasBindingPressed(m_device->KeyToBinding(DIK_UP)));
    EXPECT_FALSE(m_device->WasKeyPressed(DIK_UP));

    Key(true, VK_UP, DIK_UP, true); // held: the repeats are no presses
    EXPECT_EQ(Frame(), Heard{});
    EXPECT_FALSE(m_device->WasKeyPressed(DIK_UP));
    EXPECT_TRUE(m_device->IsBindingDown(DIK_UP));
    Key(false, VK_UP, DIK_UP);
    EXPECT_EQ(Frame(), (Heard{{INPUT_KEY_UP, DIK_UP, VK_UP}}));
    EXPECT_FALSE(m_device->IsBindingDown(DIK_UP));
}

TEST_F(InputDeviceTest, APressLastsOneFrameEvenWhenTheKeyWentUpInsideIt)
{
    Key(true, VK_LEFT, DIK_LEFT);
    Key(false, VK_LEFT, DIK_LEFT);
    Key(true, VK_RETURN, DIK_RETURN);
    Frame();
    EXPECT_FALSE(m_device->IsBindingDown(DIK_LEFT));
    EXPECT_TRUE(m_device->WasBindingPressed(DIK_LEFT));
    Frame(); // nobody asked for Return in its frame: it is gone
    EXPECT_FALSE(m_device->WasKeyPressed(DIK_RETURN));
}

TEST_F(InputDeviceTest, RedefiningAKeyTakesOnlyNewPresses)
{
    Key(true, VK_RETURN, DIK_RETURN);
    Frame();
    ASSERT_TRUE(m_device->WasKeyPressed(DIK_RETURN)); // the Return that starts the redefinition
    Frame();
    EXPECT_EQ(m_device->GetPressedBinding(), 0) << "Return is held, not pressed again";
    Key(true, VK_CONTROL, DIK_LCONTROL);
    Frame();
    const int binding = m_device->GetPressedBinding();
    EXPECT_EQ(binding, DIK_LCONTROL);
    EXPECT_FALSE(m_device->WasKeyPressed(DIK_LCONTROL)) << "the press that chose it acts no more";
    EXPECT_EQ(m_device->GetBindingName(binding), "Ctrl");
}

TEST_F(InputDeviceTest, KeysWithAltAreTheProgramsShortcutsAndFocusLossLetsGoOfEverything)
{
    Key(true, VK_MENU, DIK_LMENU);
    Key(true, VK_RETURN, DIK_RETURN, false, true); // Alt+Enter: full screen, not "choose"
    Key(true, VK_SHIFT, DIK_LSHIFT);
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
    EXPECT_EQ(heard, (Heard{{INPUT_KEY_UP, DIK_LMENU, 0},
                            {INPUT_KEY_UP, DIK_LSHIFT, 0},
                            {INPUT_MOUSE, (10 << 16) | 10, 0}}));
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

    // Twice the size: the frame is shown 2x at (10, 20).
    SDL_SetWindowSize(m_window.Sdl(), 1300, 1000);
    m_window.Pump();
    Send(WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(210, 121));
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5)); // on the bars: outside the frame
    const int outside = static_cast<int>((std::uint32_t(-3 & 0xFFFF) << 16) | (-8 & 0xFFFF));
    EXPECT_EQ(Frame(), (Heard{{INPUT_MOUSE, at, 3}, {INPUT_MOUSE, outside, 3}}));
}

TEST_F(InputDeviceTest, BindingNamesAndWhichBindingsMayBeAssigned)
{
    const struct
    {
        int binding;
        const char* name;
        bool accepted;
    } cases[] = {
        {DIK_LEFT, "Left", true},
        {DIK_LCONTROL, "Ctrl", true},
        {DIK_A, "A", true},
        {DIK_SPACE, "Space", true},
        {DIK_NUMPADENTER, "Keypad Enter", true},
        {DIK_ESCAPE, "Esc", false},
        {DIK_P, "P", false},
        {DIK_F3, "F3", false},
        {DIK_F11, "F11", false},
        {MouseLeft, "Mouse Left", true},
        {PadA, "Pad A", true},
        {PadA + 1, "Pad B", false},
        {0, "None", false},
        {0x1000 + 9, "Unknown", false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(m_device->GetBindingName(c.binding), c.name) << c.binding;
        EXPECT_EQ(m_device->AcceptBinding(c.binding), c.accepted) << c.binding;
    }
}

// A virtual controller stands in for a pad plugged in while the game runs.
class PadTest : public InputDeviceTest
{
protected:
    void SetUp() override
    {
        // The dummy video driver gives no window the focus, and without it
        // SDL drops controller input (as it should for a game in the background).
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        InputDeviceTest::SetUp();
    }
    void Plug()
    {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test Pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(index, 0) << SDL_GetError();
        m_joystick = SDL_JoystickOpen(index);
        ASSERT_NE(m_joystick, nullptr) << SDL_GetError();
        m_window.Pump();
        Frame(); // the device opens the new pad
    }
    void Unplug()
    {
        const SDL_JoystickID id = SDL_JoystickInstanceID(m_joystick);
        SDL_JoystickClose(m_joystick);
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id)
                SDL_JoystickDetachVirtual(i);
        m_joystick = nullptr;
        m_window.Pump();
    }
    void Button(SDL_GameControllerButton button, bool down)
    {
        SDL_JoystickSetVirtualButton(m_joystick, button, down ? 1 : 0);
        m_window.Pump();
    }
    void Axis(SDL_GameControllerAxis axis, int value)
    {
        SDL_JoystickSetVirtualAxis(m_joystick, axis, static_cast<Sint16>(value));
        m_window.Pump();
    }
    void TearDown() override
    {
        if (m_joystick != nullptr)
            Unplug();
        InputDeviceTest::TearDown();
    }

    SDL_Joystick* m_joystick = nullptr;
};

TEST_F(PadTest, PadButtonsStandForTheKeysTheMenusKnowAndAreBindingsOfTheirOwn)
{
    Plug();
    const struct
    {
        SDL_GameControllerButton button;
        int key;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, DIK_UP},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, DIK_DOWN},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, DIK_LEFT},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, DIK_RIGHT},
        {SDL_CONTROLLER_BUTTON_A, INPUT_MENU_CHOOSE},
        {SDL_CONTROLLER_BUTTON_START, INPUT_MENU_CHOOSE_ALT},
        {SDL_CONTROLLER_BUTTON_B, DIK_ESCAPE},
    };
    for (const auto& c : cases)
    {
        Button(c.button, true);
        EXPECT_EQ(Frame(), (Heard{{INPUT_KEY_DOWN, c.key, 0}, {INPUT_KEY_PRESS, 0, c.key}}))
            << c.key;
        EXPECT_TRUE(m_device->IsBindingDown(c.key)) << c.key;
        EXPECT_TRUE(m_device->WasKeyPressed(c.key)) << c.key;
        EXPECT_FALSE(m_device->GetPressedBinding()) << "one press, one thing";
        Button(c.button, false);
        EXPECT_EQ(Frame(), (Heard{{INPUT_KEY_UP, c.key, 0}})) << c.key;
    }

    // Redefining a key on the pad gives the pad's own binding.
    Button(SDL_CONTROLLER_BUTTON_A, true);
    Frame();
    const int binding = m_device->GetPressedBinding();
    EXPECT_EQ(binding, PadA);
    EXPECT_TRUE(m_device->AcceptBinding(binding));
    EXPECT_TRUE(m_device->IsBindingDown(PadA));
    Button(SDL_CONTROLLER_BUTTON_A, false);
    Frame();
}

TEST_F(PadTest, TheLeftStickIsTheCursorKeysAndUnpluggingLetsGo)
{
    Plug();
    Axis(SDL_CONTROLLER_AXIS_LEFTX, -20000);
    Frame();
    EXPECT_TRUE(m_device->WasKeyPressed(DIK_LEFT));
    Axis(SDL_CONTROLLER_AXIS_LEFTX, -12000); // in the slack: still held, no new press
    Frame();
    EXPECT_TRUE(m_device->IsBindingDown(DIK_LEFT));
    EXPECT_FALSE(m_device->WasKeyPressed(DIK_LEFT));
    Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    Frame();
    EXPECT_FALSE(m_device->IsBindingDown(DIK_LEFT));

    Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    Frame();
    EXPECT_TRUE(m_device->IsBindingDown(DIK_UP));
    Unplug();
    EXPECT_EQ(Frame(), (Heard{{INPUT_KEY_UP, DIK_UP, 0}}));
    EXPECT_FALSE(m_device->IsBindingDown(DIK_UP));
}
} // namespace
