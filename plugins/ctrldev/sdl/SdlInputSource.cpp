// Linux's input source: the keyboard as the window's key messages tell of it
// (the platform layer makes them from SDL's key events), game controllers
// through SDL, and SDL's view of the window and of the keyboard layout.

#include "plugins/ctrldev/InputSource.h"
#include "plugins/ctrldev/sdl/SdlControllers.h"

#include "platform/Input.h"
#include "platform/KeyCodes.h"
#include "platform/SdlWindow.h"
#include "platform/Window.h"

#include <SDL.h>

namespace
{
struct CharacterKey
{
    int code; // DIK_*
    SDL_Scancode key;
};

// The keys that carry a character on some layout; the others have names of
// ours only.
constexpr CharacterKey CharacterKeys[] = {
    {DIK_1, SDL_SCANCODE_1},
    {DIK_2, SDL_SCANCODE_2},
    {DIK_3, SDL_SCANCODE_3},
    {DIK_4, SDL_SCANCODE_4},
    {DIK_5, SDL_SCANCODE_5},
    {DIK_6, SDL_SCANCODE_6},
    {DIK_7, SDL_SCANCODE_7},
    {DIK_8, SDL_SCANCODE_8},
    {DIK_9, SDL_SCANCODE_9},
    {DIK_0, SDL_SCANCODE_0},
    {DIK_MINUS, SDL_SCANCODE_MINUS},
    {DIK_EQUALS, SDL_SCANCODE_EQUALS},
    {DIK_Q, SDL_SCANCODE_Q},
    {DIK_W, SDL_SCANCODE_W},
    {DIK_E, SDL_SCANCODE_E},
    {DIK_R, SDL_SCANCODE_R},
    {DIK_T, SDL_SCANCODE_T},
    {DIK_Y, SDL_SCANCODE_Y},
    {DIK_U, SDL_SCANCODE_U},
    {DIK_I, SDL_SCANCODE_I},
    {DIK_O, SDL_SCANCODE_O},
    {DIK_P, SDL_SCANCODE_P},
    {DIK_LBRACKET, SDL_SCANCODE_LEFTBRACKET},
    {DIK_RBRACKET, SDL_SCANCODE_RIGHTBRACKET},
    {DIK_A, SDL_SCANCODE_A},
    {DIK_S, SDL_SCANCODE_S},
    {DIK_D, SDL_SCANCODE_D},
    {DIK_F, SDL_SCANCODE_F},
    {DIK_G, SDL_SCANCODE_G},
    {DIK_H, SDL_SCANCODE_H},
    {DIK_J, SDL_SCANCODE_J},
    {DIK_K, SDL_SCANCODE_K},
    {DIK_L, SDL_SCANCODE_L},
    {DIK_SEMICOLON, SDL_SCANCODE_SEMICOLON},
    {DIK_APOSTROPHE, SDL_SCANCODE_APOSTROPHE},
    {DIK_GRAVE, SDL_SCANCODE_GRAVE},
    {DIK_BACKSLASH, SDL_SCANCODE_BACKSLASH},
    {DIK_Z, SDL_SCANCODE_Z},
    {DIK_X, SDL_SCANCODE_X},
    {DIK_C, SDL_SCANCODE_C},
    {DIK_V, SDL_SCANCODE_V},
    {DIK_B, SDL_SCANCODE_B},
    {DIK_N, SDL_SCANCODE_N},
    {DIK_M, SDL_SCANCODE_M},
    {DIK_COMMA, SDL_SCANCODE_COMMA},
    {DIK_PERIOD, SDL_SCANCODE_PERIOD},
    {DIK_SLASH, SDL_SCANCODE_SLASH},
    {DIK_OEM_102, SDL_SCANCODE_NONUSBACKSLASH},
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

class CSdlInputSource : public IInputSource
{
public:
    bool Start(HWND window) override
    {
        m_window = window;
        m_controllers.Start(); // without them the keyboard and mouse still work
        return true;
    }

    void Stop() override
    {
        m_controllers.Stop();
        m_window = nullptr;
    }

    void OnMessage(UINT message, WPARAM wParam, LPARAM lParam, IInputEvents& events) override
    {
        const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
        if (!down && message != WM_KEYUP && message != WM_SYSKEYUP)
            return;
        const int virtualKey = static_cast<int>(wParam);
        if (down)
        {
            const bool repeat = (lParam & (LPARAM(1) << 30)) != 0;
            // WM_SYSKEYDOWN with Alt held (Alt itself aside): a shortcut.
            const bool withAlt = message == WM_SYSKEYDOWN && (lParam & (LPARAM(1) << 29)) != 0 &&
                                 virtualKey != VK_MENU;
            if (repeat || withAlt)
                return;
        }
        events.OnKey(KeyScanCode(lParam), down, virtualKey);
    }

    void Poll(IInputEvents& events) override { m_controllers.Poll(events); }

    void ForgetHeld() override { m_controllers.ForgetHeld(); }

    bool ToOutput(int& x, int& y, int& width, int& height) const override
    {
        SDL_Window* window = GetSdlWindow(m_window);
        if (window == nullptr)
            return false;
        int pointsWide = 0, pointsHigh = 0;
        SDL_GetWindowSize(window, &pointsWide, &pointsHigh);
        SDL_GetWindowSizeInPixels(window, &width, &height);
        if (pointsWide <= 0 || pointsHigh <= 0)
            return false;
        // The messages count in points; the renderers lay out in pixels.
        x = x * width / pointsWide;
        y = y * height / pointsHigh;
        return true;
    }

    std::string LayoutName(int code) const override
    {
        for (const CharacterKey& row : CharacterKeys)
            if (row.code == code)
            {
                const char character = LayoutCharacter(row.key);
                return character != '\0' ? std::string(1, character) : std::string();
            }
        return std::string();
    }

private:
    HWND m_window = nullptr;
    CSdlControllers m_controllers;
};
} // namespace

std::unique_ptr<IInputSource> CreateInputSource()
{
    return std::make_unique<CSdlInputSource>();
}
