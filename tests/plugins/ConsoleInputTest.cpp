// The console and the real input plug-in together, as the program has them:
// ctrldev first in the window's handler chain, the application after it. With
// the console open the keys are the console's: the game, which asks the
// application's input device, sees no press and nothing held, neither the
// F11 that opens the console nor the one that closes it, while the
// application's own F3 still comes through.

#include "framework/VexelApp2d.h"

#include "framework/ServiceNames.h"
#include "framework/devices/InputDevice.h"
#include "platform/Input.h"
#include "platform/KeyCodes.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Asks what a game state asks, each frame, and keeps the answers.
class CConsoleApp : public CVexelApp2d
{
public:
    CConsoleApp()
    {
        SetClock([this] { return m_time; });
        // Create puts the application's handler into the chain first, so
        // that a plug-in's handler added later sees each message before it.
        GetSubclassManager().AddHandler(
            "VexelApp2d", this,
            [](void* app, HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
                return static_cast<CConsoleApp*>(app)->WindowProc(window, message, wParam, lParam);
            });
    }

    void Render(IRenderDevice*) override {}
    void UpdateFrame(float) override
    {
        IInputDevice* input = GetInputDevice();
        for (int key : {DIK_RETURN, DIK_O, DIK_ESCAPE, DIK_F11})
            if (input->WasKeyPressed(key))
                pressed.push_back(key);
        if (int binding = input->GetPressedBinding())
            pressed.push_back(binding);
        rightHeld = input->IsBindingDown(input->KeyToBinding(DIK_RIGHT));
    }

    void Frame()
    {
        pressed.clear();
        m_time += 0.02f;
        ActivePass();
    }

    std::vector<int> pressed;
    bool rightHeld = false;

private:
    float m_time = 10.0f;
};

class ConsoleInputTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(m_app.SwitchInput("ctrldev.dll"), nullptr);
        m_app.Frame();
    }
    void TearDown() override { m_app.SwitchInput(nullptr); }

    // A key as the platform hands it to the window: down, with the
    // character it types (the console reads those), or up.
    void Key(bool down, int virtualKey, int code, char typed = 0)
    {
        LPARAM bits = 1 | (static_cast<LPARAM>(code & 0x7F) << 16) |
                      (static_cast<LPARAM>((code & 0x80) != 0) << 24);
        if (!down)
            bits |= (LPARAM(1) << 30) | (LPARAM(1) << 31);
        Send(down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(virtualKey), bits);
        if (down && typed != 0)
            Send(WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(typed)), bits);
    }
    void Tap(int virtualKey, int code, char typed = 0)
    {
        Key(true, virtualKey, code, typed);
        Key(false, virtualKey, code);
    }
    void Send(UINT message, WPARAM wParam, LPARAM lParam)
    {
        m_app.GetSubclassManager().Dispatch(nullptr, message, wParam, lParam);
    }
    // What the program itself asks, past the console (the screenshot key).
    IInputDevice* Device() const { return FindService<IInputDevice>(ServiceName::Input); }

    CConsoleApp m_app;
};
} // namespace

TEST_F(ConsoleInputTest, KeysPressedWhileTheConsoleIsOpenAreTheConsolesAlone)
{
    Key(true, VK_RIGHT, DIK_RIGHT); // walking when the console opens
    m_app.Frame();
    ASSERT_TRUE(m_app.rightHeld);

    Tap(VK_F11, DIK_F11);
    m_app.Frame();
    ASSERT_TRUE(m_app.IsConsoleOpen());
    EXPECT_EQ(m_app.pressed, std::vector<int>{}) << "the F11 that opened it";
    EXPECT_FALSE(m_app.rightHeld) << "held keys count as let go";

    // Return on the title would start a day, O open the options, Escape end
    // a day; here they are typing.
    Tap('O', DIK_O, 'o');
    Tap(VK_ESCAPE, DIK_ESCAPE, 27);
    Tap(VK_RETURN, DIK_RETURN, 13);
    Tap(VK_F3, DIK_F3);
    m_app.Frame();
    EXPECT_EQ(m_app.pressed, std::vector<int>{});
    EXPECT_FALSE(m_app.rightHeld);
    EXPECT_TRUE(Device()->WasKeyPressed(DIK_F3)) << "the screenshot key is the program's";

    Tap('X', DIK_X, 'x');
    Tap(VK_F11, DIK_F11);
    m_app.Frame();
    ASSERT_FALSE(m_app.IsConsoleOpen());
    EXPECT_EQ(m_app.pressed, std::vector<int>{}) << "the x typed and the F11 that closed it";
    EXPECT_EQ(m_app.GetConsole().GetInputLine(), "x");

    m_app.Frame();
    EXPECT_TRUE(m_app.rightHeld) << "still held once the console is closed";
    Tap(VK_RETURN, DIK_RETURN, 13);
    m_app.Frame();
    EXPECT_EQ(m_app.pressed, std::vector<int>{DIK_RETURN});
    Key(false, VK_RIGHT, DIK_RIGHT);
}
