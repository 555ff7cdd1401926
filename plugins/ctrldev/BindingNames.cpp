/*
 * Turns a binding number into the text shown for it. BindingName sorts the number into mouse, pad
 * or key by the tests in Binding; mouse buttons and pad buttons are looked up by index in fixed
 * tables. A key is named by the input source's keyboard layout first, then by the Keys table, and
 * last by its bare code. Nothing is kept between calls, and the result is a string of its own.
 */
#include "plugins/ctrldev/BindingNames.h"

#include "plugins/ctrldev/Bindings.h"
#include "plugins/ctrldev/InputSource.h"

#include "platform/KeyCodes.h"

namespace
{
// Rows are found by their code, not by their place, so their order is free; if a code stood twice,
// the first row would win.
struct KeyRow
{
    int code; // DIK_*
    const char* name;
};

// Our names of the keys, for where the keyboard layout gives none.
constexpr KeyRow Keys[] = {
    {DIK_ESCAPE, "Esc"},
    {DIK_1, "1"},
    {DIK_2, "2"},
    {DIK_3, "3"},
    {DIK_4, "4"},
    {DIK_5, "5"},
    {DIK_6, "6"},
    {DIK_7, "7"},
    {DIK_8, "8"},
    {DIK_9, "9"},
    {DIK_0, "0"},
    {DIK_MINUS, "-"},
    {DIK_EQUALS, "="},
    {DIK_BACK, "Backspace"},
    {DIK_TAB, "Tab"},
    {DIK_Q, "Q"},
    {DIK_W, "W"},
    {DIK_E, "E"},
    {DIK_R, "R"},
    {DIK_T, "T"},
    {DIK_Y, "Y"},
    {DIK_U, "U"},
    {DIK_I, "I"},
    {DIK_O, "O"},
    {DIK_P, "P"},
    {DIK_LBRACKET, "["},
    {DIK_RBRACKET, "]"},
    {DIK_RETURN, "Return"},
    {DIK_LCONTROL, "Ctrl"},
    {DIK_A, "A"},
    {DIK_S, "S"},
    {DIK_D, "D"},
    {DIK_F, "F"},
    {DIK_G, "G"},
    {DIK_H, "H"},
    {DIK_J, "J"},
    {DIK_K, "K"},
    {DIK_L, "L"},
    {DIK_SEMICOLON, ";"},
    {DIK_APOSTROPHE, "'"},
    {DIK_GRAVE, "`"},
    {DIK_LSHIFT, "Shift"},
    {DIK_BACKSLASH, "\\"},
    {DIK_Z, "Z"},
    {DIK_X, "X"},
    {DIK_C, "C"},
    {DIK_V, "V"},
    {DIK_B, "B"},
    {DIK_N, "N"},
    {DIK_M, "M"},
    {DIK_COMMA, ","},
    {DIK_PERIOD, "."},
    {DIK_SLASH, "/"},
    {DIK_RSHIFT, "Right Shift"},
    {DIK_MULTIPLY, "Keypad *"},
    {DIK_LMENU, "Alt"},
    {DIK_SPACE, "Space"},
    {DIK_CAPITAL, "Caps Lock"},
    {DIK_F1, "F1"},
    {DIK_F2, "F2"},
    {DIK_F3, "F3"},
    {DIK_F4, "F4"},
    {DIK_F5, "F5"},
    {DIK_F6, "F6"},
    {DIK_F7, "F7"},
    {DIK_F8, "F8"},
    {DIK_F9, "F9"},
    {DIK_F10, "F10"},
    {DIK_NUMLOCK, "Num Lock"},
    {DIK_SCROLL, "Scroll Lock"},
    {DIK_NUMPAD7, "Keypad 7"},
    {DIK_NUMPAD8, "Keypad 8"},
    {DIK_NUMPAD9, "Keypad 9"},
    {DIK_SUBTRACT, "Keypad -"},
    {DIK_NUMPAD4, "Keypad 4"},
    {DIK_NUMPAD5, "Keypad 5"},
    {DIK_NUMPAD6, "Keypad 6"},
    {DIK_ADD, "Keypad +"},
    {DIK_NUMPAD1, "Keypad 1"},
    {DIK_NUMPAD2, "Keypad 2"},
    {DIK_NUMPAD3, "Keypad 3"},
    {DIK_NUMPAD0, "Keypad 0"},
    {DIK_DECIMAL, "Keypad ."},
    {DIK_OEM_102, "<"},
    {DIK_F11, "F11"},
    {DIK_F12, "F12"},
    {DIK_NUMPADENTER, "Keypad Enter"},
    {DIK_RCONTROL, "Right Ctrl"},
    {DIK_DIVIDE, "Keypad /"},
    {DIK_SYSRQ, "Print"},
    {DIK_RMENU, "Alt Gr"},
    {DIK_PAUSE, "Pause"},
    {DIK_HOME, "Home"},
    {DIK_UP, "Up"},
    {DIK_PRIOR, "Page Up"},
    {DIK_LEFT, "Left"},
    {DIK_RIGHT, "Right"},
    {DIK_END, "End"},
    {DIK_DOWN, "Down"},
    {DIK_NEXT, "Page Down"},
    {DIK_INSERT, "Insert"},
    {DIK_DELETE, "Delete"},
    {DIK_LWIN, "Windows"},
    {DIK_RWIN, "Right Windows"},
    {DIK_APPS, "Menu"},
};

// Indexed by a binding's distance from PadBase, so the order must follow the pad button numbers.
// Slot 0 is no button. A name too many does not compile, but one too few leaves a null at the end
// without a word from the compiler.
const char* const PadNames[PadButtonEnd] = {
    nullptr,        "Pad A",          "Pad B",          "Pad X",           "Pad Y",  "Pad Back",
    "Pad Guide",    "Pad Start",      "Pad L3",         "Pad R3",          "Pad LB", "Pad RB",
    "Pad Up",       "Pad Down",       "Pad Left",       "Pad Right",       "Pad LT", "Pad RT",
    "Pad Stick Up", "Pad Stick Down", "Pad Stick Left", "Pad Stick Right",
};

// Buttons count from 1, hence the extra slot: MouseBase + 1 is the left button.
const char* const MouseNames[Binding::MouseButtons + 1] = {
    nullptr, "Mouse Left", "Mouse Right", "Mouse Middle", "Mouse 4", "Mouse 5",
};
} // namespace

std::string BindingName(int binding, const IInputSource& source)
{
    // A string cannot be made from a null pointer, so IsMouse and IsPad must accept only numbers
    // whose slot holds a name.
    if (Binding::IsMouse(binding))
        return MouseNames[binding - Binding::MouseBase];
    if (Binding::IsPad(binding))
        return PadNames[binding - Binding::PadBase];
    // 0 stands for no binding at all; other numbers outside the three ranges are Unknown.
    if (!Binding::IsKey(binding))
        return binding == 0 ? "None" : "Unknown";
    // The layout comes first because a key code tells a place on the keyboard, not what is printed
    // there: the key at DIK_Y bears a Z on a German one.
    std::string name = source.LayoutName(binding);
    if (!name.empty())
        return name;
    for (const KeyRow& row : Keys)
        if (row.code == binding)
            return row.name;
    // A key without a row still gets a name that tells it from the others: DIK_F13, code 100,
    // reads "Key 100".
    return "Key " + std::to_string(binding);
}
