#pragma once
// The operating system's side of the input device: the keyboard, the game
// controllers, the window's size as the renderer sees it, and the keyboard
// layout's names of keys. Each system has one source (sdl/ on Linux, win32/
// on Windows); the device (CtrlDevice.h) keeps all the rest: presses and
// bindings, the pad buttons' keys, the mouse and the focus from the window's
// messages, the messages to the receivers.

#include "plugins/ctrldev/PadButtons.h"

#include "platform/Win32Types.h"

#include <memory>
#include <string>

// What a source tells the device. Main thread only.
class IInputEvents : public IPadListener
{
public:
    // A key went down or up: its DirectInput code and the virtual key that
    // goes with it in the key messages. Sources pass on neither repeats nor
    // the keys of the program's shortcuts (held with Alt).
    virtual void OnKey(int code, bool down, int virtualKey) = 0;
};

class IInputSource
{
public:
    virtual ~IInputSource() = default;

    // false (logged) when the keyboard cannot be read; pads are optional.
    virtual bool Start(HWND window) = 0;
    // Frees everything Start took; no thread or callback is left.
    virtual void Stop() = 0;
    // Each message of the window, as the device hears it.
    virtual void OnMessage(UINT message, WPARAM wParam, LPARAM lParam, IInputEvents& events) = 0;
    // Once a frame: what the keyboard and the pads did since the last call.
    virtual void Poll(IInputEvents& events) = 0;
    // The window lost the focus and the device let go of everything: what
    // is still held then is forgotten.
    virtual void ForgetHeld() = 0;
    // The client point (x, y) in the pixels that the renderer lays the frame
    // out in, and that area's size; false when the window shows nothing.
    virtual bool ToOutput(int& x, int& y, int& width, int& height) const = 0;
    // What the player's keyboard layout calls the key (Latin-1); empty where
    // it gives no name.
    virtual std::string LayoutName(int code) const = 0;
};

// This system's source.
std::unique_ptr<IInputSource> CreateInputSource();
