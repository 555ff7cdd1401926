// The scripted input plug-in: ctrldev with a key script in front of it, for
// the runs that have no keyboard (SDL's dummy and offscreen drivers). Each
// frame it posts the script's keys and text to the game's window as SDL
// events, so they take the way a player's keys take: through the platform's
// messages into ctrldev, the framework (F3, F11) and the console.
//
// The script is the file that KORVEX_KEY_SCRIPT names. This plug-in lives in
// the tests' own folder and is never installed; without a script it is
// ctrldev.

#include "tests/e2e/keyscript/KeyScript.h"

#include "plugins/ctrldev/CtrlDevice.h"

#include "foundation/Log.h"
#include "framework/devices/PluginExport.h"
#include "platform/SdlWindow.h"
#include "platform/Window.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace
{
bool IsKeyName(const std::string& name)
{
    return SDL_GetScancodeFromName(name.c_str()) != SDL_SCANCODE_UNKNOWN;
}

Uint16 ModifierOf(SDL_Keycode key)
{
    switch (key)
    {
    case SDLK_LCTRL:
        return KMOD_LCTRL;
    case SDLK_RCTRL:
        return KMOD_RCTRL;
    case SDLK_LSHIFT:
        return KMOD_LSHIFT;
    case SDLK_RSHIFT:
        return KMOD_RSHIFT;
    case SDLK_LALT:
        return KMOD_LALT;
    case SDLK_RALT:
        return KMOD_RALT;
    default:
        return 0;
    }
}

class CScriptedCtrlDevice : public CCtrlDevice
{
public:
    bool Init(IEnvironment* environment, HWND window) override
    {
        if (!CCtrlDevice::Init(environment, window))
            return false;
        m_window = window;
        m_playing = LoadScript();
        return true;
    }

    void InputUpdate(float elapsed) override
    {
        // What this frame posts arrives with the next frame's messages, as
        // a key pressed between two frames does.
        if (m_playing)
            m_script.Advance(elapsed, [this](const KeyAction& action) { Perform(action); });
        CCtrlDevice::InputUpdate(elapsed);
    }

private:
    bool LoadScript()
    {
        const char* path = std::getenv("KORVEX_KEY_SCRIPT");
        if (path == nullptr || *path == '\0')
            return false;
        std::ifstream file(path);
        std::ostringstream text;
        text << file.rdbuf();
        std::string error;
        if (!file || !m_script.Parse(text.str(), IsKeyName, error))
        {
            LogError("scripted keys: %s: %s", path, file ? error.c_str() : "cannot be read");
            // Nothing would ever end the game: end it now.
            PostMessageA(m_window, WM_CLOSE, 0, 0);
            return false;
        }
        return true;
    }

    void Perform(const KeyAction& action)
    {
        SDL_Window* window = GetSdlWindow(m_window);
        const Uint32 windowId = window != nullptr ? SDL_GetWindowID(window) : 0;
        SDL_Event event{};
        switch (action.kind)
        {
        case KeyAction::Down:
        case KeyAction::Up:
        {
            const bool down = action.kind == KeyAction::Down;
            const SDL_Scancode code = SDL_GetScancodeFromName(action.text.c_str());
            const SDL_Keycode key = SDL_GetKeyFromScancode(code);
            m_modifiers = down ? m_modifiers | ModifierOf(key) : m_modifiers & ~ModifierOf(key);
            event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            event.key.windowID = windowId;
            event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.scancode = code;
            event.key.keysym.sym = key;
            event.key.keysym.mod = m_modifiers;
            SDL_PushEvent(&event);
            break;
        }
        case KeyAction::Text:
            event.type = SDL_TEXTINPUT;
            event.text.windowID = windowId;
            std::strncpy(event.text.text, action.text.c_str(), sizeof(event.text.text) - 1);
            SDL_PushEvent(&event);
            break;
        case KeyAction::Say:
            LogMessage("scripted keys: %s", action.text.c_str());
            break;
        default:
            break;
        }
    }

    HWND m_window = nullptr;
    CKeyScript m_script;
    bool m_playing = false;
    Uint16 m_modifiers = 0;
};
} // namespace

KORVEX_PLUGIN_INTERFACE(IInputDevice);

IInputDevice* GetInterface()
{
    static CScriptedCtrlDevice device;
    return &device;
}
