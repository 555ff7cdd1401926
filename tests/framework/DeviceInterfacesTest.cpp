/*
 * Checks that a receiver can reach an input device through the environment's named services and
 * hear its key presses. The fake device builds a message in Press and passes it to Dispatch, which
 * it inherits along with AddReceiver and RemoveReceiver; the receiver notes the scan code.
 * Registration decides what is heard, so the test presses keys both before and after removing the
 * receiver.
 */
#include "framework/devices/InputDevice.h"

#include "platform/KeyCodes.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The smallest input device: it only hands key presses to its receivers.
class KeyOnlyInput : public IInputDevice
{
public:
    bool Init(IEnvironment*, HWND) override { return true; }
    bool Release() override { return true; }
    void InputUpdate(float) override {}
    bool WasKeyPressed(int) override { return false; }
    int KeyToBinding(int scanCode) override { return scanCode; }
    bool IsBindingDown(int) override { return false; }
    bool WasBindingPressed(int) override { return false; }
    int GetPressedBinding() override { return 0; }
    bool AcceptBinding(int) override { return true; }
    void ConfirmBinding(int) override {}
    std::string GetBindingName(int) override { return "Key"; }
    bool IsShiftDown() override { return false; }

    void Press(int scanCode)
    {
        AppMessage message;
        message.type = INPUT_KEY_PRESS;
        message.param2 = scanCode;
        Dispatch(message);
    }
};

class KeyReceiver : public CMessageReceiver
{
public:
    bool HandleMessage(const AppMessage& message) override
    {
        // Only the low 16 bits of param2 are kept as the scan code.
        if (message.type == INPUT_KEY_PRESS)
            keys.push_back(message.param2 & 0xFFFF);
        return true;
    }
    std::vector<int> keys;
};

// The GUI finds the device as a service by name and adds its receiver to the
// dispatcher the device carries.
TEST(InputDevice, ReceiversAddedThroughTheServiceHearTheDevice)
{
    IEnvironment environment;
    KeyOnlyInput device;
    environment.SetService("Input", &device);

    auto* input = static_cast<IInputDevice*>(environment.GetService("Input"));
    // The cast itself is unchecked, so this makes sure the pointer came back unchanged before it
    // is used.
    ASSERT_EQ(input, &device);
    KeyReceiver receiver;
    input->AddReceiver(&receiver);
    device.Press(DIK_RETURN);
    device.Press(DIK_UP);
    input->RemoveReceiver(&receiver);
    // Pressed after the removal, so it must be missing from the expected keys.
    device.Press(DIK_ESCAPE);
    EXPECT_EQ(receiver.keys, (std::vector<int>{DIK_RETURN, DIK_UP}));
    environment.RemoveService("Input");
}
} // namespace
