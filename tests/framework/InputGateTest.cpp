// The input device as the game sees it: the device itself while the console
// is closed, nothing pressed or held while it is open and in the frame it
// closes in, whoever opens and closes it.

#include "framework/InputGate.h"

#include "framework/Console.h"
#include "framework/MessageDispatcher.h"

#include "platform/KeyCodes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Everything is pressed and held, every frame, and each frame hands one
// key-press message to the receivers: whatever the gate lets through shows.
class EverythingDevice : public IInputDevice
{
public:
    bool Init(IEnvironment*, HWND) override { return true; }
    bool Release() override { return true; }
    void InputUpdate(float) override
    {
        ++frames;
        AppMessage message;
        message.type = INPUT_KEY_PRESS;
        message.param2 = DIK_RETURN;
        Dispatch(message);
    }
    bool WasKeyPressed(int) override { return true; }
    int KeyToBinding(int scanCode) override { return scanCode + 1000; }
    bool IsBindingDown(int) override { return true; }
    bool WasBindingPressed(int) override { return true; }
    int GetPressedBinding() override { return 1000 + DIK_A; }
    bool AcceptBinding(int binding) override { return binding != 1000 + DIK_ESCAPE; }
    void ConfirmBinding(int binding) override { confirmed.push_back(binding); }
    std::string GetBindingName(int binding) override { return "Key " + std::to_string(binding); }
    bool IsShiftDown() override { return true; }

    int frames = 0;
    std::vector<int> confirmed;
};

class MessageCount : public CMessageReceiver
{
public:
    bool HandleMessage(const AppMessage&) override
    {
        ++count;
        return false;
    }
    int count = 0;
};

class InputGateTest : public testing::Test
{
protected:
    void SetUp() override { m_gate.AddReceiver(&m_heard); }
    void TearDown() override { m_gate.RemoveReceiver(&m_heard); }

    // One frame: whether the game got the device's input in it.
    bool GameGetsInput()
    {
        m_heard.count = 0;
        m_gate.InputUpdate(0.016f);
        const bool answers[] = {
            m_gate.WasKeyPressed(DIK_RETURN),
            m_gate.WasBindingPressed(1000 + DIK_LEFT),
            m_gate.IsBindingDown(1000 + DIK_RIGHT),
            m_gate.GetPressedBinding() != 0,
            m_gate.IsShiftDown(),
            m_heard.count == 1,
        };
        for (bool answer : answers)
            EXPECT_EQ(answer, answers[0]) << "the gate lets all through or nothing";
        // What the game was told may change its picture: the frame is drawn anew.
        EXPECT_EQ(m_gate.TakeInputSeen(), answers[0]);
        EXPECT_FALSE(m_gate.TakeInputSeen()) << "told once";
        // Names and bindings are no input: they always come from the device.
        EXPECT_EQ(m_gate.KeyToBinding(DIK_UP), 1000 + DIK_UP);
        EXPECT_EQ(m_gate.GetBindingName(1000 + DIK_UP), "Key 1200");
        EXPECT_FALSE(m_gate.AcceptBinding(1000 + DIK_ESCAPE));
        return answers[0];
    }

    EverythingDevice m_device;
    IInputDevice* m_current = &m_device;
    CMessageDispatcher m_system;
    CConsoleLog m_history;
    CConsole m_console{m_system, m_history};
    CInputGate m_gate{m_current, m_system};
    MessageCount m_heard;
};
} // namespace

TEST_F(InputGateTest, TheConsoleHoldsTheInputWhileOpenAndInTheFrameItClosesIn)
{
    struct Pass
    {
        const char* what;
        int toggles; // console toggles before the frame
        bool gameGetsInput;
    };
    // clang-format off
    const Pass passes[] = {
        {"closed",                       0, true},
        {"opened",                       1, false},
        {"open",                         0, false},
        {"closed again: its F11",        1, false},
        {"closed",                       0, true},
        {"opened and closed in one pass", 2, false},
        {"closed",                       0, true},
    };
    // clang-format on
    for (const Pass& pass : passes)
    {
        SCOPED_TRACE(pass.what);
        for (int toggle = 0; toggle < pass.toggles; ++toggle)
            m_console.Toggle(true);
        EXPECT_EQ(GameGetsInput(), pass.gameGetsInput);
        EXPECT_EQ(m_gate.IsHeld(), !pass.gameGetsInput);
    }
    EXPECT_EQ(m_device.frames, 7) << "the device keeps its frames while the console is open";
}

TEST_F(InputGateTest, FollowsTheApplicationsDevicePointer)
{
    m_gate.ConfirmBinding(1030);
    EXPECT_EQ(m_device.confirmed, std::vector<int>{1030});

    m_current = nullptr;
    m_gate.InputUpdate(0.016f);
    EXPECT_FALSE(m_gate.WasKeyPressed(DIK_RETURN));
    EXPECT_EQ(m_gate.GetPressedBinding(), 0);
    EXPECT_EQ(m_gate.GetBindingName(1030), "");

    EverythingDevice next;
    m_current = &next;
    EXPECT_TRUE(GameGetsInput());
    EXPECT_EQ(next.frames, 1);
    EXPECT_EQ(m_device.frames, 0);
    EXPECT_TRUE(next.Receivers().empty()) << "the gate listens only during its update";
}
