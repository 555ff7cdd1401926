// Linux: game controllers through SDL, checked with SDL's virtual
// controllers, plugged in and out while the device runs; and the names of
// ours that keys without a character get.

#include "tests/plugins/InputTestKit.h"

#include "platform/KeyCodes.h"

#include <SDL.h>

namespace
{
constexpr int PadA = 0x2000 + 1;

TEST_F(InputDeviceTest, KeysWithoutACharacterHaveNamesOfOurs)
{
    const struct
    {
        int binding;
        const char* name;
    } cases[] = {
        {DIK_LEFT, "Left"},   {DIK_LCONTROL, "Ctrl"},
        {DIK_SPACE, "Space"}, {DIK_NUMPADENTER, "Keypad Enter"},
        {DIK_ESCAPE, "Esc"},  {0x5A, "Key 90"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_device->GetBindingName(c.binding), c.name) << c.binding;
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

// SDL's event pump reads the pads only while one is open; without one the
// device looks for new ones itself, and Release gives the hint back as it was.
TEST_F(PadTest, SdlUpdatesThePadsWithItsEventsOnlyWhileOneIsOpen)
{
    const auto updatedWithEvents = []
    { return SDL_GetHintBoolean(SDL_HINT_AUTO_UPDATE_JOYSTICKS, SDL_TRUE) == SDL_TRUE; };
    Frame();
    EXPECT_FALSE(updatedWithEvents()) << "no pad yet";
    Plug();
    EXPECT_TRUE(updatedWithEvents());
    Button(SDL_CONTROLLER_BUTTON_A, true);
    Frame();
    EXPECT_TRUE(m_device->IsBindingDown(PadA));
    Unplug();
    Frame();
    EXPECT_FALSE(updatedWithEvents());

    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "1");
    m_device->Release();
    EXPECT_TRUE(updatedWithEvents());
    ASSERT_TRUE(m_device->Init(GetEnvironment(), m_window.Handle()));
    EXPECT_FALSE(updatedWithEvents());
    m_device->Release();
    EXPECT_TRUE(updatedWithEvents()) << "the hint as the program had set it";
    SDL_ResetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS);
    ASSERT_TRUE(m_device->Init(GetEnvironment(), m_window.Handle()));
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
