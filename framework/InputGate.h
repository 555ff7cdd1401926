#pragma once
/// \file
/// The input device as the game sees it (CVexelApp2d::GetInputDevice): the
/// loaded device itself, except while the console is open. Then the keys are
/// the console's: nothing counts as pressed or held, GetPressedBinding finds
/// nothing, and the receivers added here hear nothing. The frame in which the
/// console closes is held back too, as its presses were made for the console
/// (the F11 that closed it among them); so is the one in which it opens,
/// whose F11 the device has already taken as a press. The application itself
/// asks the device directly, so F3 takes a screenshot of the console as well.
///
/// The gate hears the console through MSG_CONSOLE_TOGGLED on the
/// application's dispatcher and follows the application's device pointer, so
/// a switched device needs no telling. Decisions are made per frame: this
/// relies on the device's press rule, under which a press not asked for in
/// its frame is gone with it. Starting and releasing the device is the
/// application's business: Init and Release do nothing here. Main thread.

#include "framework/devices/InputDevice.h"

#include "platform/Export.h"

class KORVEX_API CInputGate : public IInputDevice
{
public:
    /// Both must outlive the gate (they are members of the application).
    CInputGate(IInputDevice* const& device, CMessageDispatcher& systemMessages);
    ~CInputGate() override;
    CInputGate(const CInputGate&) = delete;
    CInputGate& operator=(const CInputGate&) = delete;

    bool Init(IEnvironment* environment, HWND window) override;
    bool Release() override;
    /// The device's frame: whether the console holds this frame is settled
    /// here, before the device hands its messages on.
    void InputUpdate(float elapsed) override;

    bool WasKeyPressed(int scanCode) override;
    int KeyToBinding(int scanCode) override;
    bool IsBindingDown(int binding) override;
    bool WasBindingPressed(int binding) override;
    int GetPressedBinding() override;
    bool AcceptBinding(int binding) override;
    void ConfirmBinding(int binding) override;
    std::string GetBindingName(int binding) override;
    bool IsShiftDown() override;

    /// Whether the console holds the input of the current frame.
    bool IsHeld() const { return m_frameHeld; }
    /// Whether the game was answered a press or a held key, or its receivers
    /// got a message, since the last call: input that may change the picture.
    bool TakeInputSeen();

private:
    /// A receiver that hands its messages to one of the gate's operations.
    class CHook : public CMessageReceiver
    {
    public:
        using Handler = bool (CInputGate::*)(const AppMessage& message);
        CHook(CInputGate& gate, Handler handler) : m_gate(gate), m_handler(handler) {}
        bool HandleMessage(const AppMessage& message) override
        {
            return (m_gate.*m_handler)(message);
        }

    private:
        CInputGate& m_gate;
        Handler m_handler;
    };

    /// The application's system messages: MSG_CONSOLE_TOGGLED.
    bool OnSystemMessage(const AppMessage& message);
    /// The device's input messages, passed on to the gate's receivers.
    bool Relay(const AppMessage& message);
    /// Notes an answer that tells of input, and gives it back.
    bool Seen(bool answer);

    /// The device while the game may have its input, else null.
    IInputDevice* Open() const { return m_frameHeld ? nullptr : m_device; }

    IInputDevice* const& m_device;
    CMessageDispatcher& m_systemMessages;
    CHook m_consoleWatch{*this, &CInputGate::OnSystemMessage};
    CHook m_relay{*this, &CInputGate::Relay};
    bool m_consoleOpen = false;
    /// The console was open at some moment since the last frame began.
    bool m_consoleSinceLastFrame = false;
    bool m_frameHeld = false;
    bool m_inputSeen = false;
};
