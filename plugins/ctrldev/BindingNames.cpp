/*
 * Turns a binding number into the text shown for it. BindingName tries mouse buttons and pad
 * buttons first, which index their name tables directly, then searches the key table. For a key
 * found there, LayoutCharacter asks SDL which character the current layout puts on it, and the
 * row's fixed name serves when there is none. Numbers that match nothing still get a text.
 */
#include "plugins/ctrldev/BindingNames.h"

#include "plugins/ctrldev/Bindings.h"

#include <SDL.h>

namespace
{
// Ties a key code to the physical key SDL knows by scan code, so the layout can be asked about the
// key's place.
struct KeyRow
{
    int code; // DirectInput key code
    SDL_Scancode key;
    const char* name; // when the layout gives no character
};

// Keys that carry a character take their name from the layout, so the
// names below only count for the others (and for layouts SDL cannot read).
constexpr KeyRow Keys[] = {
    {1, SDL_SCANCODE_ESCAPE, "Esc"},
    {2, SDL_SCANCODE_1, "1"},
    {3, SDL_SCANCODE_2, "2"},
    {4, SDL_SCANCODE_3, "3"},
    {5, SDL_SCANCODE_4, "4"},
    {6, SDL_SCANCODE_5, "5"},
    {7, SDL_SCANCODE_6, "6"},
    {8, SDL_SCANCODE_7, "7"},
    {9, SDL_SCANCODE_8, "8"},
    {10, SDL_SCANCODE_9, "9"},
    {11, SDL_SCANCODE_0, "0"},
    {12, SDL_SCANCODE_MINUS, "-"},
    {13, SDL_SCANCODE_EQUALS, "="},
    {14, SDL_SCANCODE_BACKSPACE, "Backspace"},
    {15, SDL_SCANCODE_TAB, "Tab"},
    {16, SDL_SCANCODE_Q, "Q"},
    {17, SDL_SCANCODE_W, "W"},
    {18, SDL_SCANCODE_E, "E"},
    {19, SDL_SCANCODE_R, "R"},
    {20, SDL_SCANCODE_T, "T"},
    {21, SDL_SCANCODE_Y, "Y"},
    {22, SDL_SCANCODE_U, "U"},
    {23, SDL_SCANCODE_I, "I"},
    {24, SDL_SCANCODE_O, "O"},
    {25, SDL_SCANCODE_P, "P"},
    {26, SDL_SCANCODE_LEFTBRACKET, "["},
    {27, SDL_SCANCODE_RIGHTBRACKET, "]"},
    {28, SDL_SCANCODE_RETURN, "Return"},
    {29, SDL_SCANCODE_LCTRL, "Ctrl"},
    {30, SDL_SCANCODE_A, "A"},
    {31, SDL_SCANCODE_S, "S"},
    {32, SDL_SCANCODE_D, "D"},
    {33, SDL_SCANCODE_F, "F"},
    {34, SDL_SCANCODE_G, "G"},
    {35, SDL_SCANCODE_H, "H"},
    {36, SDL_SCANCODE_J, "J"},
    {37, SDL_SCANCODE_K, "K"},
    {38, SDL_SCANCODE_L, "L"},
    {39, SDL_SCANCODE_SEMICOLON, ";"},
    {40, SDL_SCANCODE_APOSTROPHE, "'"},
    {41, SDL_SCANCODE_GRAVE, "`"},
    {42, SDL_SCANCODE_LSHIFT, "Shift"},
    {43, SDL_SCANCODE_BACKSLASH, "\\"},
    {44, SDL_SCANCODE_Z, "Z"},
    {45, SDL_SCANCODE_X, "X"},
    {46, SDL_SCANCODE_C, "C"},
    {47, SDL_SCANCODE_V, "V"},
    {48, SDL_SCANCODE_B, "B"},
    {49, SDL_SCANCODE_N, "N"},
    {50, SDL_SCANCODE_M, "M"},
    {51, SDL_SCANCODE_COMMA, ","},
    {52, SDL_SCANCODE_PERIOD, "."},
    {53, SDL_SCANCODE_SLASH, "/"},
    {54, SDL_SCANCODE_RSHIFT, "Right Shift"},
    {55, SDL_SCANCODE_KP_MULTIPLY, "Keypad *"},
    {56, SDL_SCANCODE_LALT, "Alt"},
    {57, SDL_SCANCODE_SPACE, "Space"},
    {58, SDL_SCANCODE_CAPSLOCK, "Caps Lock"},
    {59, SDL_SCANCODE_F1, "F1"},
    {60, SDL_SCANCODE_F2, "F2"},
    {61, SDL_SCANCODE_F3, "F3"},
    {62, SDL_SCANCODE_F4, "F4"},
    {63, SDL_SCANCODE_F5, "F5"},
    {64, SDL_SCANCODE_F6, "F6"},
    {65, SDL_SCANCODE_F7, "F7"},
    {66, SDL_SCANCODE_F8, "F8"},
    {67, SDL_SCANCODE_F9, "F9"},
    {68, SDL_SCANCODE_F10, "F10"},
    {69, SDL_SCANCODE_NUMLOCKCLEAR, "Num Lock"},
    {70, SDL_SCANCODE_SCROLLLOCK, "Scroll Lock"},
    {71, SDL_SCANCODE_KP_7, "Keypad 7"},
    {72, SDL_SCANCODE_KP_8, "Keypad 8"},
    {73, SDL_SCANCODE_KP_9, "Keypad 9"},
    {74, SDL_SCANCODE_KP_MINUS, "Keypad -"},
    {75, SDL_SCANCODE_KP_4, "Keypad 4"},
    {76, SDL_SCANCODE_KP_5, "Keypad 5"},
    {77, SDL_SCANCODE_KP_6, "Keypad 6"},
    {78, SDL_SCANCODE_KP_PLUS, "Keypad +"},
    {79, SDL_SCANCODE_KP_1, "Keypad 1"},
    {80, SDL_SCANCODE_KP_2, "Keypad 2"},
    {81, SDL_SCANCODE_KP_3, "Keypad 3"},
    {82, SDL_SCANCODE_KP_0, "Keypad 0"},
    {83, SDL_SCANCODE_KP_PERIOD, "Keypad ."},
    {86, SDL_SCANCODE_NONUSBACKSLASH, "<"},
    {87, SDL_SCANCODE_F11, "F11"},
    {88, SDL_SCANCODE_F12, "F12"},
    {156, SDL_SCANCODE_KP_ENTER, "Keypad Enter"},
    {157, SDL_SCANCODE_RCTRL, "Right Ctrl"},
    {181, SDL_SCANCODE_KP_DIVIDE, "Keypad /"},
    {183, SDL_SCANCODE_PRINTSCREEN, "Print"},
    {184, SDL_SCANCODE_RALT, "Alt Gr"},
    {197, SDL_SCANCODE_PAUSE, "Pause"},
    {199, SDL_SCANCODE_HOME, "Home"},
    {200, SDL_SCANCODE_UP, "Up"},
    {201, SDL_SCANCODE_PAGEUP, "Page Up"},
    {203, SDL_SCANCODE_LEFT, "Left"},
    {205, SDL_SCANCODE_RIGHT, "Right"},
    {207, SDL_SCANCODE_END, "End"},
    {208, SDL_SCANCODE_DOWN, "Down"},
    {209, SDL_SCANCODE_PAGEDOWN, "Page Down"},
    {210, SDL_SCANCODE_INSERT, "Insert"},
    {211, SDL_SCANCODE_DELETE, "Delete"},
    {219, SDL_SCANCODE_LGUI, "Windows"},
    {220, SDL_SCANCODE_RGUI, "Right Windows"},
    {221, SDL_SCANCODE_APPLICATION, "Menu"},
};

// Indexed by the distance from PadBase, so the order must follow the pad button numbers. Slot 0
// has no name, and a std::string cannot be built from null: a number that reaches the lookup must
// have a name here.
const char* const PadNames[PadButtonEnd] = {
    nullptr,        "Pad A",          "Pad B",          "Pad X",           "Pad Y",  "Pad Back",
    "Pad Guide",    "Pad Start",      "Pad L3",         "Pad R3",          "Pad LB", "Pad RB",
    "Pad Up",       "Pad Down",       "Pad Left",       "Pad Right",       "Pad LT", "Pad RT",
    "Pad Stick Up", "Pad Stick Down", "Pad Stick Left", "Pad Stick Right",
};

// Indexed by the distance from MouseBase, counting from 1; slot 0 is empty as in the pad table.
const char* const MouseNames[Binding::MouseButtons + 1] = {
    nullptr, "Mouse Left", "Mouse Right", "Mouse Middle", "Mouse 4", "Mouse 5",
};

// The character the layout puts on the key, upper case, in Latin-1; 0 when
// it has none there (SDL gives key codes as Unicode code points).
char LayoutCharacter(SDL_Scancode key)
{
    // The result follows the layout, not the row's name: on a French layout the key at
    // SDL_SCANCODE_Q gives 'a', which becomes "A".
    SDL_Keycode code = SDL_GetKeyFromScancode(key);
    // Raises small letters by arithmetic, independent of the C locale. An é is 0xE9 and becomes
    // 0xC9, É. 0xF7 is the division sign, which would turn into the multiplication sign at 0xD7,
    // and 0xFF (ÿ) has no capital in Latin-1, so both stay as they are.
    if (code >= 'a' && code <= 'z')
        code -= 'a' - 'A';
    else if (code >= 0xE0 && code <= 0xFE && code != 0xF7)
        code -= 0x20; // Latin-1's small letters sit 0x20 above their capitals
    // Leaves out control codes, the space, Delete (0x7F) and the no-break space (0xA0), so those
    // keys show a readable name such as "Space" or "Tab". Keys without a character, such as F1,
    // have SDL key codes far above 0xFF and fail here too.
    const bool printable = (code > ' ' && code < 0x7F) || (code >= 0xA1 && code <= 0xFF);
    // The code fits one byte by now, so the text is Latin-1, not UTF-8.
    return printable ? static_cast<char>(code) : '\0';
}
} // namespace

std::string BindingName(int binding)
{
    if (Binding::IsMouse(binding))
        return MouseNames[binding - Binding::MouseBase];
    if (Binding::IsPad(binding))
        return PadNames[binding - Binding::PadBase];
    // Comes before the IsKey test, which would otherwise give keys with a row a bare number.
    for (const KeyRow& row : Keys)
        if (row.code == binding)
        {
            const char character = LayoutCharacter(row.key);
            // A layout character wins over the row: code 21 shows "Z" on a German layout, although
            // its row says "Y". Code 71 has no character and shows "Keypad 7".
            return character != '\0' ? std::string(1, character) : std::string(row.name);
        }
    // For key codes without a row: 84, if IsKey accepts it, gives "Key 84".
    if (Binding::IsKey(binding))
        return "Key " + std::to_string(binding);
    // No row has code 0, so an empty binding gets past the table and reads "None".
    return binding == 0 ? "None" : "Unknown";
}
