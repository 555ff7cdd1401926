#include "plugins/ctrldev/BindingNames.h"

#include "plugins/ctrldev/Bindings.h"

#include "platform/KeyCodes.h"

#include <SDL.h>

namespace
{
struct KeyRow
{
    int code; // DIK_*
    SDL_Scancode key;
    const char* name; // when the layout gives no character
};

// Keys that carry a character take their name from the layout, so the
// names below only count for the others (and for layouts SDL cannot read).
constexpr KeyRow Keys[] = {
    {DIK_ESCAPE, SDL_SCANCODE_ESCAPE, "Esc"},
    {DIK_1, SDL_SCANCODE_1, "1"},
    {DIK_2, SDL_SCANCODE_2, "2"},
    {DIK_3, SDL_SCANCODE_3, "3"},
    {DIK_4, SDL_SCANCODE_4, "4"},
    {DIK_5, SDL_SCANCODE_5, "5"},
    {DIK_6, SDL_SCANCODE_6, "6"},
    {DIK_7, SDL_SCANCODE_7, "7"},
    {DIK_8, SDL_SCANCODE_8, "8"},
    {DIK_9, SDL_SCANCODE_9, "9"},
    {DIK_0, SDL_SCANCODE_0, "0"},
    {DIK_MINUS, SDL_SCANCODE_MINUS, "-"},
    {DIK_EQUALS, SDL_SCANCODE_EQUALS, "="},
    {DIK_BACK, SDL_SCANCODE_BACKSPACE, "Backspace"},
    {DIK_TAB, SDL_SCANCODE_TAB, "Tab"},
    {DIK_Q, SDL_SCANCODE_Q, "Q"},
    {DIK_W, SDL_SCANCODE_W, "W"},
    {DIK_E, SDL_SCANCODE_E, "E"},
    {DIK_R, SDL_SCANCODE_R, "R"},
    {DIK_T, SDL_SCANCODE_T, "T"},
    {DIK_Y, SDL_SCANCODE_Y, "Y"},
    {DIK_U, SDL_SCANCODE_U, "U"},
    {DIK_I, SDL_SCANCODE_I, "I"},
    {DIK_O, SDL_SCANCODE_O, "O"},
    {DIK_P, SDL_SCANCODE_P, "P"},
    {DIK_LBRACKET, SDL_SCANCODE_LEFTBRACKET, "["},
    {DIK_RBRACKET, SDL_SCANCODE_RIGHTBRACKET, "]"},
    {DIK_RETURN, SDL_SCANCODE_RETURN, "Return"},
    {DIK_LCONTROL, SDL_SCANCODE_LCTRL, "Ctrl"},
    {DIK_A, SDL_SCANCODE_A, "A"},
    {DIK_S, SDL_SCANCODE_S, "S"},
    {DIK_D, SDL_SCANCODE_D, "D"},
    {DIK_F, SDL_SCANCODE_F, "F"},
    {DIK_G, SDL_SCANCODE_G, "G"},
    {DIK_H, SDL_SCANCODE_H, "H"},
    {DIK_J, SDL_SCANCODE_J, "J"},
    {DIK_K, SDL_SCANCODE_K, "K"},
    {DIK_L, SDL_SCANCODE_L, "L"},
    {DIK_SEMICOLON, SDL_SCANCODE_SEMICOLON, ";"},
    {DIK_APOSTROPHE, SDL_SCANCODE_APOSTROPHE, "'"},
    {DIK_GRAVE, SDL_SCANCODE_GRAVE, "`"},
    {DIK_LSHIFT, SDL_SCANCODE_LSHIFT, "Shift"},
    {DIK_BACKSLASH, SDL_SCANCODE_BACKSLASH, "\\"},
    {DIK_Z, SDL_SCANCODE_Z, "Z"},
    {DIK_X, SDL_SCANCODE_X, "X"},
    {DIK_C, SDL_SCANCODE_C, "C"},
    {DIK_V, SDL_SCANCODE_V, "V"},
    {DIK_B, SDL_SCANCODE_B, "B"},
    {DIK_N, SDL_SCANCODE_N, "N"},
    {DIK_M, SDL_SCANCODE_M, "M"},
    {DIK_COMMA, SDL_SCANCODE_COMMA, ","},
    {DIK_PERIOD, SDL_SCANCODE_PERIOD, "."},
    {DIK_SLASH, SDL_SCANCODE_SLASH, "/"},
    {DIK_RSHIFT, SDL_SCANCODE_RSHIFT, "Right Shift"},
    {DIK_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, "Keypad *"},
    {DIK_LMENU, SDL_SCANCODE_LALT, "Alt"},
    {DIK_SPACE, SDL_SCANCODE_SPACE, "Space"},
    {DIK_CAPITAL, SDL_SCANCODE_CAPSLOCK, "Caps Lock"},
    {DIK_F1, SDL_SCANCODE_F1, "F1"},
    {DIK_F2, SDL_SCANCODE_F2, "F2"},
    {DIK_F3, SDL_SCANCODE_F3, "F3"},
    {DIK_F4, SDL_SCANCODE_F4, "F4"},
    {DIK_F5, SDL_SCANCODE_F5, "F5"},
    {DIK_F6, SDL_SCANCODE_F6, "F6"},
    {DIK_F7, SDL_SCANCODE_F7, "F7"},
    {DIK_F8, SDL_SCANCODE_F8, "F8"},
    {DIK_F9, SDL_SCANCODE_F9, "F9"},
    {DIK_F10, SDL_SCANCODE_F10, "F10"},
    {DIK_NUMLOCK, SDL_SCANCODE_NUMLOCKCLEAR, "Num Lock"},
    {DIK_SCROLL, SDL_SCANCODE_SCROLLLOCK, "Scroll Lock"},
    {DIK_NUMPAD7, SDL_SCANCODE_KP_7, "Keypad 7"},
    {DIK_NUMPAD8, SDL_SCANCODE_KP_8, "Keypad 8"},
    {DIK_NUMPAD9, SDL_SCANCODE_KP_9, "Keypad 9"},
    {DIK_SUBTRACT, SDL_SCANCODE_KP_MINUS, "Keypad -"},
    {DIK_NUMPAD4, SDL_SCANCODE_KP_4, "Keypad 4"},
    {DIK_NUMPAD5, SDL_SCANCODE_KP_5, "Keypad 5"},
    {DIK_NUMPAD6, SDL_SCANCODE_KP_6, "Keypad 6"},
    {DIK_ADD, SDL_SCANCODE_KP_PLUS, "Keypad +"},
    {DIK_NUMPAD1, SDL_SCANCODE_KP_1, "Keypad 1"},
    {DIK_NUMPAD2, SDL_SCANCODE_KP_2, "Keypad 2"},
    {DIK_NUMPAD3, SDL_SCANCODE_KP_3, "Keypad 3"},
    {DIK_NUMPAD0, SDL_SCANCODE_KP_0, "Keypad 0"},
    {DIK_DECIMAL, SDL_SCANCODE_KP_PERIOD, "Keypad ."},
    {DIK_OEM_102, SDL_SCANCODE_NONUSBACKSLASH, "<"},
    {DIK_F11, SDL_SCANCODE_F11, "F11"},
    {DIK_F12, SDL_SCANCODE_F12, "F12"},
    {DIK_NUMPADENTER, SDL_SCANCODE_KP_ENTER, "Keypad Enter"},
    {DIK_RCONTROL, SDL_SCANCODE_RCTRL, "Right Ctrl"},
    {DIK_DIVIDE, SDL_SCANCODE_KP_DIVIDE, "Keypad /"},
    {DIK_SYSRQ, SDL_SCANCODE_PRINTSCREEN, "Print"},
    {DIK_RMENU, SDL_SCANCODE_RALT, "Alt Gr"},
    {DIK_PAUSE, SDL_SCANCODE_PAUSE, "Pause"},
    {DIK_HOME, SDL_SCANCODE_HOME, "Home"},
    {DIK_UP, SDL_SCANCODE_UP, "Up"},
    {DIK_PRIOR, SDL_SCANCODE_PAGEUP, "Page Up"},
    {DIK_LEFT, SDL_SCANCODE_LEFT, "Left"},
    {DIK_RIGHT, SDL_SCANCODE_RIGHT, "Right"},
    {DIK_END, SDL_SCANCODE_END, "End"},
    {DIK_DOWN, SDL_SCANCODE_DOWN, "Down"},
    {DIK_NEXT, SDL_SCANCODE_PAGEDOWN, "Page Down"},
    {DIK_INSERT, SDL_SCANCODE_INSERT, "Insert"},
    {DIK_DELETE, SDL_SCANCODE_DELETE, "Delete"},
    {DIK_LWIN, SDL_SCANCODE_LGUI, "Windows"},
    {DIK_RWIN, SDL_SCANCODE_RGUI, "Right Windows"},
    {DIK_APPS, SDL_SCANCODE_APPLICATION, "Menu"},
};

const char* const PadNames[PadButtonEnd] = {
    nullptr,        "Pad A",          "Pad B",          "Pad X",           "Pad Y",  "Pad Back",
    "Pad Guide",    "Pad Start",      "Pad L3",         "Pad R3",          "Pad LB", "Pad RB",
    "Pad Up",       "Pad Down",       "Pad Left",       "Pad Right",       "Pad LT", "Pad RT",
    "Pad Stick Up", "Pad Stick Down", "Pad Stick Left", "Pad Stick Right",
};

const char* const MouseNames[Binding::MouseButtons + 1] = {
    nullptr, "Mouse Left", "Mouse Right", "Mouse Middle", "Mouse 4", "Mouse 5",
};

// The character the layout puts on the key, upper case, in Latin-1; 0 when
// it has none there (SDL gives key codes as Unicode code points).
char LayoutCharacter(SDL_Scancode key)
{
    SDL_Keycode code = SDL_GetKeyFromScancode(key);
    if (code >= 'a' && code <= 'z')
        code -= 'a' - 'A';
    else if (code >= 0xE0 && code <= 0xFE && code != 0xF7)
        code -= 0x20; // Latin-1's small letters sit 0x20 above their capitals
    const bool printable = (code > ' ' && code < 0x7F) || (code >= 0xA1 && code <= 0xFF);
    return printable ? static_cast<char>(code) : '\0';
}
} // namespace

std::string BindingName(int binding)
{
    if (Binding::IsMouse(binding))
        return MouseNames[binding - Binding::MouseBase];
    if (Binding::IsPad(binding))
        return PadNames[binding - Binding::PadBase];
    for (const KeyRow& row : Keys)
        if (row.code == binding)
        {
            const char character = LayoutCharacter(row.key);
            return character != '\0' ? std::string(1, character) : std::string(row.name);
        }
    if (Binding::IsKey(binding))
        return "Key " + std::to_string(binding);
    return binding == 0 ? "None" : "Unknown";
}
