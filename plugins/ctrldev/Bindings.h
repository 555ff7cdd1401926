#pragma once
// The input device's bindings: the ints the game stores in its settings for
// the player's keys. Keyboard keys are their DirectInput key codes as they
// are (1 to 255); mouse buttons and pad buttons have ranges of their own.
// The numbers are kept in settings files: they never change.

namespace Binding
{
constexpr int FirstKey = 1;
constexpr int LastKey = 255;

// MouseBase + 1 left, 2 right, 3 middle, 4 and 5 the side buttons.
constexpr int MouseBase = 0x1000;
constexpr int MouseButtons = 5;

// PadBase + a PadButton, whichever pad it is on.
constexpr int PadBase = 0x2000;

inline bool IsKey(int binding)
{
    return binding >= FirstKey && binding <= LastKey;
}
inline bool IsMouse(int binding)
{
    return binding > MouseBase && binding <= MouseBase + MouseButtons;
}
} // namespace Binding

// A game controller's buttons, and its sticks and triggers pushed far enough
// to count as buttons.
enum PadButton
{
    PadA = 1,
    PadB,
    PadX,
    PadY,
    PadBack,
    PadGuide,
    PadStart,
    PadLeftStickPress,
    PadRightStickPress,
    PadLeftShoulder,
    PadRightShoulder,
    PadUp,
    PadDown,
    PadLeft,
    PadRight,
    PadLeftTrigger,
    PadRightTrigger,
    PadStickUp,
    PadStickDown,
    PadStickLeft,
    PadStickRight,
    PadButtonEnd
};

namespace Binding
{
inline bool IsPad(int binding)
{
    return binding >= PadBase + PadA && binding < PadBase + PadButtonEnd;
}
} // namespace Binding
