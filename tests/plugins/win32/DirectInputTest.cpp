// Windows: what DirectInput and the Windows keyboard bring to ctrldev: the
// key codes in the form Windows' own key messages carry them, the names the
// keyboard layout gives the keys, and a buffer that can overflow.

#include "tests/plugins/InputTestKit.h"

#include "plugins/ctrldev/win32/Win32Keys.h"

#include "platform/Input.h"
#include "platform/KeyCodes.h"

#include <string>

namespace
{
TEST(Win32Keys, CodesAreKeysAsWindowsKeyMessagesCarryThem)
{
    const struct
    {
        int code;
        LPARAM bits; // scan code, extended flag
        int virtualKey;
    } cases[] = {
        {DIK_A, 0x001E0000, 'A'},
        {DIK_LEFT, 0x014B0000, VK_LEFT},
        {DIK_NUMPAD4, 0x004B0000, VK_LEFT}, // the key's; VK_NUMPAD4 with Num Lock on
        {DIK_NUMPADENTER, 0x011C0000, VK_RETURN},
        {DIK_RCONTROL, 0x011D0000, VK_CONTROL},
        {DIK_RMENU, 0x01380000, VK_MENU},
        {DIK_LSHIFT, 0x002A0000, VK_SHIFT},
        // The two that DirectInput numbers the other way round.
        {DIK_NUMLOCK, 0x01450000, VK_NUMLOCK},
        {DIK_PAUSE, 0x00450000, VK_PAUSE},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(KeyMessageBits(c.code), c.bits) << c.code;
        EXPECT_EQ(VirtualKeyOf(c.code), c.virtualKey) << c.code;
    }
}

TEST_F(InputDeviceTest, KeysAreNamedAsTheLayoutNamesTheKeysThatArrive)
{
    // The names Windows gives the keys as their messages carry them, the
    // extended ones told apart from the keypad's.
    for (int code : {DIK_A, DIK_RETURN, DIK_NUMPADENTER, DIK_UP, DIK_NUMPAD8, DIK_RCONTROL})
    {
        wchar_t expected[64] = {};
        ASSERT_GT(GetKeyNameTextW(static_cast<LONG>(KeyMessageBits(code)), expected, 64), 0)
            << code;
        std::string latin1;
        for (const wchar_t* c = expected; *c != 0; ++c)
            latin1 += static_cast<char>(*c);
        EXPECT_EQ(m_device->GetBindingName(code), latin1) << code;
    }
    EXPECT_NE(m_device->GetBindingName(DIK_UP), m_device->GetBindingName(DIK_NUMPAD8));
    EXPECT_NE(m_device->GetBindingName(DIK_NUMLOCK), m_device->GetBindingName(DIK_PAUSE));
    EXPECT_EQ(m_device->GetBindingName(0x5A), "Key 90") << "no name on the layout, none of ours";
}

TEST_F(InputDeviceTest, AKeyLetGoWhileTheBufferWasFullDoesNotStayDown)
{
    m_keyboard.Down(DIK_LEFT);
    Frame();
    ASSERT_TRUE(m_device->IsBindingDown(DIK_LEFT));
    // More changes than the buffer keeps between two frames; then Left goes
    // up, and that change finds no room.
    for (int i = 0; i < 150; ++i)
    {
        m_keyboard.Down(DIK_A);
        m_keyboard.Up(DIK_A);
    }
    m_keyboard.Up(DIK_LEFT);
    Frame();
    EXPECT_FALSE(m_device->IsBindingDown(DIK_LEFT));
    EXPECT_TRUE(m_device->WasKeyPressed(DIK_A));
}
} // namespace
