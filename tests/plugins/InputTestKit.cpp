/*
 * Drives the input device under test: key changes go out through TestKeyboard, window messages
 * through the handler chain, and Frame returns what the receiver heard during one update.
 */
#include "tests/plugins/InputTestKit.h"

#include "framework/Environment.h"
#include "framework/ServiceNames.h"

#include <algorithm>

TestKeyboard::TestKeyboard(HWND window, CSubclassManager& chain) : m_window(window), m_chain(chain)
{
    TakeFocus();
}

TestKeyboard::~TestKeyboard()
{
    // Up removes each entry for its code, so the loop ends even if a key was pressed twice.
    while (!m_held.empty())
        Up(m_held.back());
}

void TestKeyboard::Down(int code)
{
    m_held.push_back(code);
    Send(code, true, false);
}

void TestKeyboard::Up(int code)
{
    // Updated before Send, so Holds already answers for the state after the change.
    m_held.erase(std::remove(m_held.begin(), m_held.end(), code), m_held.end());
    Send(code, false, false);
}

void TestKeyboard::Repeat(int code)
{
    Send(code, true, true);
}

bool TestKeyboard::Holds(int code) const
{
    return std::find(m_held.begin(), m_held.end(), code) != m_held.end();
}

void InputDeviceTest::SetUp()
{
    GetEnvironment()->SetService(ServiceName::SubclassManager, &m_chain);
    ASSERT_NE(m_device.Get(), nullptr);
    ASSERT_TRUE(m_device->Init(GetEnvironment(), m_window.Handle()));
    m_device->AddReceiver(&m_recorder);
}

void InputDeviceTest::TearDown()
{
    // TearDown also runs when an assertion in SetUp failed, so the plug-in may be missing.
    if (m_device.Get() != nullptr)
    {
        m_device->RemoveReceiver(&m_recorder);
        m_device->Release();
        EXPECT_TRUE(m_chain.IsEmpty()) << "the handler stayed in the chain";
    }
    GetEnvironment()->RemoveService(ServiceName::SubclassManager);
}

void InputDeviceTest::Send(UINT message, WPARAM wParam, LPARAM lParam)
{
    m_chain.Dispatch(m_window.Handle(), message, wParam, lParam);
}

Heard InputDeviceTest::Frame()
{
    // Drops the previous frame's messages, so the result covers this update alone.
    m_recorder.seen.clear();
    m_device->InputUpdate(0.016f);
    return m_recorder.seen;
}
