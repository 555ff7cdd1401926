#pragma once
// What the input device's tests share on both systems: ctrldev loaded as the
// program loads it, hearing a shown window's messages through a
// "SubclassManager" chain as the program's window passes them on, keys
// pressed the way the system's input source reads them (TestKeyboard), and
// what the receivers heard, frame by frame.

#include "tests/plugins/LoadedPlugin.h"
#include "tests/plugins/TestWindow.h"

#include "framework/SubclassManager.h"
#include "framework/devices/InputDevice.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

// The keyboard as the system's input source reads it: on Linux key messages
// to the chain, made as the platform layer makes them from SDL's events
// (with Alt held, WM_SYSKEYDOWN and bit 29); on Windows keys of the
// keyboard itself (SendInput), which DirectInput reads, to the window in the
// foreground. Each call returns once the key has arrived. Keys still held
// at the end are let go.
class TestKeyboard
{
public:
    TestKeyboard(HWND window, CSubclassManager& chain);
    ~TestKeyboard();
    TestKeyboard(const TestKeyboard&) = delete;
    TestKeyboard& operator=(const TestKeyboard&) = delete;

    // A DirectInput key code (DIK_*).
    void Down(int code);
    void Up(int code);
    // The key, held, goes down again as keys held long do.
    void Repeat(int code);

private:
    // The system's part (sdl/, win32/): making the keyboard the window's,
    // and one key's change.
    void TakeFocus();
    void Send(int code, bool down, bool repeat);
    bool Holds(int code) const;

    HWND m_window;
    CSubclassManager& m_chain;
    std::vector<int> m_held;
};

// One message as the receivers heard it: type, param1, param2.
using HeardMessage = std::tuple<int, int, int>;
using Heard = std::vector<HeardMessage>;

class InputDeviceTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A message of the window, through the chain as the program's window
    // procedure passes it on.
    void Send(UINT message, WPARAM wParam, LPARAM lParam);
    // The next frame begins; what the receiver heard in it.
    Heard Frame();

    TestWindow m_window;
    CSubclassManager m_chain;
    LoadedPlugin<IInputDevice> m_device{"ctrldev.dll"};
    TestKeyboard m_keyboard{m_window.Handle(), m_chain};

private:
    class Recorder : public CMessageReceiver
    {
    public:
        bool HandleMessage(const AppMessage& message) override
        {
            seen.emplace_back(message.type, message.param1, message.param2);
            return true;
        }
        Heard seen;
    };
    Recorder m_recorder;
};
