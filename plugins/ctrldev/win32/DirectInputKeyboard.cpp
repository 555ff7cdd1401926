/*
 * Turns the system keyboard's buffered changes into key events. Start builds the device and tries
 * to take it; each Poll first regains it if needed, then passes the buffered entries through Key,
 * which compares them with m_held and drops those that change nothing. Where changes were lost,
 * the whole keyboard state goes through the same Key, so m_held catches up without repeating what
 * it already knows.
 */
#include "plugins/ctrldev/win32/DirectInputKeyboard.h"

#include "plugins/ctrldev/win32/Win32Keys.h"

#include "foundation/Log.h"

namespace
{
// Key changes the keyboard keeps between two reads: a frame's worth many
// times over, even one of a second.
constexpr DWORD BufferSize = 256;
// Read in pieces of this many.
constexpr DWORD ReadSize = 64;

bool IsDown(BYTE state)
{
    return (state & 0x80) != 0;
}
} // namespace

bool CDirectInputKeyboard::Start(HWND window)
{
    Stop();
    HRESULT result =
        DirectInput8Create(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8A,
                           reinterpret_cast<void**>(&m_input), nullptr);
    if (Fails("DirectInput8Create", result))
        return false;
    result = m_input->CreateDevice(GUID_SysKeyboard, &m_keyboard, nullptr);
    if (Fails("CreateDevice", result))
        return false;
    if (Fails("SetDataFormat", m_keyboard->SetDataFormat(&c_dfDIKeyboard)))
        return false;
    result = m_keyboard->SetCooperativeLevel(window, DISCL_FOREGROUND | DISCL_NONEXCLUSIVE);
    if (Fails("SetCooperativeLevel", result))
        return false;
    // The size has to be set before Acquire, as DirectInput refuses it on an acquired device; with
    // the default of 0 there would be no buffer to read.
    DIPROPDWORD size{};
    size.diph.dwSize = sizeof(size);
    size.diph.dwHeaderSize = sizeof(size.diph);
    size.diph.dwHow = DIPH_DEVICE;
    size.dwData = BufferSize;
    if (Fails("SetProperty(DIPROP_BUFFERSIZE)",
              m_keyboard->SetProperty(DIPROP_BUFFERSIZE, &size.diph)))
        return false;
    Acquire(); // refused while another window has the focus: Poll tries again
    return true;
}

void CDirectInputKeyboard::Stop()
{
    if (m_keyboard != nullptr)
    {
        m_keyboard->Unacquire();
        m_keyboard->Release();
        m_keyboard = nullptr;
    }
    if (m_input != nullptr)
    {
        m_input->Release();
        m_input = nullptr;
    }
    m_acquired = false;
    m_stale = false;
    m_held.fill(false);
}

// True means failure, and by then Stop has released whatever Start had made, so the caller has
// only to return false.
bool CDirectInputKeyboard::Fails(const char* step, HRESULT result)
{
    if (SUCCEEDED(result))
        return false;
    LogError("ctrldev: no keyboard: DirectInput's %s failed (0x%08lX)", step,
             static_cast<unsigned long>(result));
    Stop();
    return true;
}

bool CDirectInputKeyboard::Acquire()
{
    if (m_keyboard != nullptr && !m_acquired)
        m_acquired = SUCCEEDED(m_keyboard->Acquire());
    return m_acquired;
}

void CDirectInputKeyboard::Poll(IInputEvents& events)
{
    if (!Acquire())
        return;
    if (m_stale)
    {
        // Read what the buffer holds from now on only.
        DWORD all = INFINITE;
        // With no array and a count of INFINITE this throws away what is queued; old entries would
        // otherwise be replayed on top of the newer state.
        m_keyboard->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), nullptr, &all, 0);
        m_stale = false;
        SetFromState(events);
    }
    ReadBuffer(events);
}

void CDirectInputKeyboard::ReadBuffer(IInputEvents& events)
{
    DIDEVICEOBJECTDATA data[ReadSize];
    DWORD count = 0;
    do
    {
        // The count goes in as room and comes back as entries read. A full piece means more may
        // wait: 70 changes take reads of 64 and 6, exactly 64 take a second read that brings 0.
        count = ReadSize;
        const HRESULT result =
            m_keyboard->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), data, &count, 0);
        if (result == DIERR_INPUTLOST || result == DIERR_NOTACQUIRED)
        {
            m_acquired = false;
            m_stale = true;
            return;
        }
        if (FAILED(result))
            return;
        for (DWORD i = 0; i < count; ++i)
            Key(static_cast<int>(data[i].dwOfs), IsDown(static_cast<BYTE>(data[i].dwData)), events);
        // DI_BUFFEROVERFLOW is a success code, so it passes the FAILED test and the entries that
        // did arrive are told before the state fills the gap.
        if (result == DI_BUFFEROVERFLOW)
        {
            SetFromState(events);
            return;
        }
    } while (count == ReadSize);
}

void CDirectInputKeyboard::SetFromState(IInputEvents& events)
{
    BYTE state[256] = {};
    if (FAILED(m_keyboard->GetDeviceState(sizeof(state), state)))
        return;
    for (int code = 1; code < 256; ++code)
        Key(code, IsDown(state[code]), events);
}

void CDirectInputKeyboard::Key(int code, bool down, IInputEvents& events)
{
    if (code <= 0 || code >= static_cast<int>(m_held.size()) || m_held[code] == down)
        return;
    const bool shortcut = down && IsShortcut(code);
    m_held[code] = down;
    // A key going up is told even after an untold press: the device knows
    // which keys it counted.
    if (!shortcut)
        events.OnKey(code, down, VirtualKeyOf(code));
}

// Alt Gr shows up as DIK_RMENU together with DIK_LCONTROL on layouts that have it, so a key typed
// with it is told, while the same key with Alt alone is held back.
bool CDirectInputKeyboard::IsShortcut(int code) const
{
    if (code == DIK_LMENU || code == DIK_RMENU)
        return false;
    const bool alt = m_held[DIK_LMENU] || m_held[DIK_RMENU];
    const bool control = m_held[DIK_LCONTROL] || m_held[DIK_RCONTROL];
    return alt && !control;
}

void CDirectInputKeyboard::ForgetHeld()
{
    if (m_keyboard == nullptr)
        return;
    DWORD all = INFINITE;
    m_keyboard->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), nullptr, &all, 0);
    m_keyboard->Unacquire();
    m_acquired = false;
    m_stale = false;
    // A key still held now is let go later without an event, because Key finds it up already.
    m_held.fill(false);
}
