#pragma once
// The keyboard through DirectInput 8: the system keyboard in the foreground,
// shared with other programs (DISCL_FOREGROUND | DISCL_NONEXCLUSIVE), read
// from its buffer once a frame, so every key that went down and up between
// two frames is seen, in order, and none repeats. Keys held with Alt (and
// without Ctrl, which Alt Gr adds) are the program's shortcuts and go
// untold. Where the buffer missed something (it overflowed, or another
// program took the keyboard for a while), the keys are set from the
// keyboard's state, so none stays down that went up unseen.
//
// COM objects are released in Stop, never by a destructor: that could run
// when the library is freed, under the loader's lock.

#include "plugins/ctrldev/InputSource.h"

#include "platform/KeyCodes.h"

#include <array>

class CDirectInputKeyboard
{
public:
    // false (logged) when DirectInput gives no keyboard for the window.
    bool Start(HWND window);
    void Stop();
    // Takes the keyboard, which works only while the window has the focus;
    // Poll tries again until it is taken.
    bool Acquire();
    // The keys that went down and up since the last call.
    void Poll(IInputEvents& events);
    // The window lost the focus: unread keys and those held are forgotten.
    void ForgetHeld();

private:
    void ReadBuffer(IInputEvents& events);
    // Every key to its state now (a key that went up unseen goes up).
    void SetFromState(IInputEvents& events);
    void Key(int code, bool down, IInputEvents& events);
    bool IsShortcut(int code) const;
    bool Fails(const char* step, HRESULT result);

    IDirectInput8A* m_input = nullptr;
    IDirectInputDevice8A* m_keyboard = nullptr;
    bool m_acquired = false;
    // The buffer missed changes: the state is read once acquired again.
    bool m_stale = false;
    std::array<bool, 256> m_held{};
};
