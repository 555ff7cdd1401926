/*
 * Stands between the game and the input device and settles once per InputUpdate whether the game
 * gets that frame's input. OnSystemMessage only records what the console did; InputUpdate turns
 * the record into m_frameHeld, which Relay and Open then consult until the next update. Presses
 * and messages that get through set m_inputSeen, which TakeInputSeen reads and clears.
 */
#include "framework/InputGate.h"

CInputGate::CInputGate(IInputDevice* const& device, CMessageDispatcher& systemMessages)
    : m_device(device), m_systemMessages(systemMessages)
{
    m_systemMessages.AddReceiver(&m_consoleWatch);
}

CInputGate::~CInputGate()
{
    // The dispatcher outlives the gate and keeps a plain pointer to the hook, so the hook has to
    // come off here.
    m_systemMessages.RemoveReceiver(&m_consoleWatch);
}

bool CInputGate::OnSystemMessage(const AppMessage& message)
{
    if (message.type == MSG_CONSOLE_TOGGLED)
    {
        m_consoleOpen = message.param1 != 0;
        // A close message cannot clear this flag, so a console opened and closed between two
        // updates still holds the next frame.
        m_consoleSinceLastFrame = m_consoleSinceLastFrame || m_consoleOpen;
    }
    return false;
}

bool CInputGate::Relay(const AppMessage& message)
{
    if (m_frameHeld)
        return false;
    m_inputSeen = true;
    return Dispatch(message);
}

bool CInputGate::TakeInputSeen()
{
    const bool seen = m_inputSeen;
    m_inputSeen = false;
    return seen;
}

bool CInputGate::Seen(bool answer)
{
    m_inputSeen = m_inputSeen || answer;
    return answer;
}

bool CInputGate::Init(IEnvironment*, HWND)
{
    return true;
}

bool CInputGate::Release()
{
    return true;
}

void CInputGate::InputUpdate(float elapsed)
{
    // Computed before the flag below is reset. If the console was open at the last update and has
    // closed since, m_consoleOpen is false but the flag is still true: this frame is held and the
    // next one is free.
    m_frameHeld = m_consoleOpen || m_consoleSinceLastFrame;
    m_consoleSinceLastFrame = m_consoleOpen;
    if (m_device == nullptr)
        return;
    // Listening only for the length of the update, the relay is never left
    // behind in a device that is released and freed.
    m_device->AddReceiver(&m_relay);
    m_device->InputUpdate(elapsed);
    m_device->RemoveReceiver(&m_relay);
}

bool CInputGate::WasKeyPressed(int scanCode)
{
    IInputDevice* device = Open();
    return Seen(device != nullptr && device->WasKeyPressed(scanCode));
}

int CInputGate::KeyToBinding(int scanCode)
{
    // Asks m_device rather than Open, so keys can be translated in a held frame too.
    return m_device != nullptr ? m_device->KeyToBinding(scanCode) : 0;
}

bool CInputGate::IsBindingDown(int binding)
{
    IInputDevice* device = Open();
    return Seen(device != nullptr && device->IsBindingDown(binding));
}

bool CInputGate::WasBindingPressed(int binding)
{
    IInputDevice* device = Open();
    return Seen(device != nullptr && device->WasBindingPressed(binding));
}

int CInputGate::GetPressedBinding()
{
    IInputDevice* device = Open();
    const int binding = device != nullptr ? device->GetPressedBinding() : 0;
    // Binding 0 means that nothing was pressed and does not count as input.
    Seen(binding != 0);
    return binding;
}

bool CInputGate::AcceptBinding(int binding)
{
    return m_device != nullptr && m_device->AcceptBinding(binding);
}

void CInputGate::ConfirmBinding(int binding)
{
    if (m_device != nullptr)
        m_device->ConfirmBinding(binding);
}

std::string CInputGate::GetBindingName(int binding)
{
    return m_device != nullptr ? m_device->GetBindingName(binding) : std::string();
}

bool CInputGate::IsShiftDown()
{
    IInputDevice* device = Open();
    return device != nullptr && device->IsShiftDown();
}
