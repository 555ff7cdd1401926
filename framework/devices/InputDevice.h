#pragma once
/// \file
/// The input plug-in's device, handed over by the library's GetInterface; its
/// IService part is registered as "Input". There is no substitute: without an
/// input device the main loop skips input work.
///
/// The device is a message dispatcher as well: the program adds its receivers
/// (AddReceiver, RemoveReceiver) and the plug-in hands them its input as
/// AppMessages with the InputMessageType types below. Keys are DirectInput
/// keyboard codes (DIK_ESCAPE, DIK_RETURN, DIK_UP, ..., platform/KeyCodes.h).
/// A binding is an int of the device's own that names a key or button; the
/// game keeps bindings in its settings.

#include "framework/Environment.h"
#include "framework/MessageDispatcher.h"

#include "platform/Win32Types.h"

#include <string>

enum InputMessageType
{
    /// param1: x in the high 16 bits, y in the low 16 bits, both signed;
    /// param2: button bits (bit 0 button 1, bit 1 button 2).
    INPUT_MOUSE = 1,
    /// param2: the scan code in the low 16 bits.
    INPUT_KEY_PRESS = 2,
    /// The wheel turned one way or the other; position and buttons as for INPUT_MOUSE.
    INPUT_WHEEL_UP = 3,
    INPUT_WHEEL_DOWN = 4,
    /// param1: the scan code in the low 16 bits; param2: a value passed on.
    INPUT_KEY_DOWN = 7,
    INPUT_KEY_UP = 8,
};

/// Codes past the keyboard's own that the menus take as well, whatever the
/// device stands for them (ctrldev: a pad's A and Start are the two choose
/// codes; its d-pad is the cursor keys). On a keyboard 221 to 223 are also
/// DIK_APPS, DIK_POWER and DIK_SLEEP.
enum InputMenuCode
{
    INPUT_MENU_UP = 221,
    INPUT_MENU_DOWN = 222,
    INPUT_MENU_CHOOSE = 223,
    INPUT_MENU_CHOOSE_ALT = 224,
};

class IInputDevice : public CMessageDispatcher, public IService
{
public:
    /// false makes the program drop the plug-in.
    virtual bool Init(IEnvironment* environment, HWND window) = 0;
    /// Shuts the device down; its library is freed next.
    virtual bool Release() = 0;
    /// Once per frame, before any query of that frame.
    virtual void InputUpdate(float elapsed) = 0;

    /// true once for each press: callers act once per true result.
    virtual bool WasKeyPressed(int scanCode) = 0;
    virtual int KeyToBinding(int scanCode) = 0;
    /// true while held.
    virtual bool IsBindingDown(int binding) = 0;
    virtual bool WasBindingPressed(int binding) = 0;
    /// The binding of a key or button pressed now, 0 if none (for redefining keys).
    virtual int GetPressedBinding() = 0;
    /// Whether the binding may be assigned to an action.
    virtual bool AcceptBinding(int binding) = 0;
    /// Called after the binding was stored.
    virtual void ConfirmBinding(int binding) = 0;
    /// A readable name of the key or button ("Left", "Ctrl", "Pad A").
    virtual std::string GetBindingName(int binding) = 0;
    virtual bool IsShiftDown() = 0;
};
