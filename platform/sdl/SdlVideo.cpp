#include "platform/sdl/SdlVideo.h"

#include "platform/sdl/ProgramFiles.h"
#include "platform/sdl/SdlEvents.h"
#include "platform/sdl/WindowRecord.h"
#include "platform/sdl/X11Connection.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct HCURSOR__
{
    SDL_SystemCursor shape;
    SDL_Cursor* cursor = nullptr;
};

struct HICON__
{
    SDL_Surface* surface = nullptr;
    ~HICON__() { SDL_FreeSurface(surface); }
};

namespace
{
thread_local std::string t_error;
bool g_running = false;
bool g_displayLost = false;
std::vector<HWND> g_shown;

// What the pointer should look like, kept while video is not running yet.
HCURSOR__ g_arrow{SDL_SYSTEM_CURSOR_ARROW};
HCURSOR__ g_wait{SDL_SYSTEM_CURSOR_WAIT};
HCURSOR g_cursor = &g_arrow;
int g_showCount = 0;
// What SDL was last told, so moving the mouse does not redo it every time.
SDL_Cursor* g_appliedCursor = nullptr;
int g_appliedVisible = -1;

// Icons are shared like Win32's: one per file, freed at exit.
std::map<std::string, std::unique_ptr<HICON__>>& Icons()
{
    static std::map<std::string, std::unique_ptr<HICON__>> icons;
    return icons;
}

void StopVideo()
{
    if (!g_running)
        return;
    // Runs at exit, when the message loop's own state may be gone already:
    // the source stays registered but finds video stopped and does nothing.
    for (HCURSOR__* c : {&g_arrow, &g_wait})
    {
        if (c->cursor != nullptr)
            SDL_FreeCursor(c->cursor);
        c->cursor = nullptr;
    }
    g_appliedCursor = nullptr;
    g_appliedVisible = -1;
    g_running = false;
    // Closes what is left and puts a changed display mode back.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
} // namespace

namespace SdlVideo
{
bool Start()
{
    if (g_running)
        return true;
    if (g_displayLost)
    {
        SetError("No window can be opened: the connection to the X server was lost.");
        return false;
    }
    X11Connection::TakeOverErrors();
    // Ctrl+C belongs to the console handlers of the program, not to SDL.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window surface must be a plain buffer: SDL would otherwise draw it
    // through a renderer of its own, and a renderer plug-in could then not
    // create one for the same window.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        SetError(std::string("No window can be opened: SDL video could not start (") +
                 SDL_GetError() + ").");
        return false;
    }
    // Without a display SDL falls back to drivers that show nothing; a player
    // would then wait for a window that never comes. Only a driver asked for
    // by name (tests, headless runs) may be one of those.
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((asked == nullptr || *asked == '\0') && (driver == "offscreen" || driver == "dummy"))
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SetError("No window can be opened: no display was found (neither DISPLAY nor "
                 "WAYLAND_DISPLAY is set).");
        return false;
    }
    if (driver == "x11")
        X11Connection::WatchWindows();
    g_running = true;
    static bool stopAtExit = (std::atexit(StopVideo), true);
    (void)stopAtExit;
    WindowDirectory::AddMessageSource(&SdlEventSource());
    SDL_StartTextInput();
    ApplyCursor();
    return true;
}

bool IsRunning()
{
    return g_running;
}

bool Attach(HWND window)
{
    HWND__* record = WindowCore::FindLocal(window);
    if (record == nullptr || !g_running)
        return false;
    if (record->sdl != nullptr)
        return true;
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (record->style & WS_THICKFRAME)
        flags |= SDL_WINDOW_RESIZABLE;
    if ((record->style & WS_CAPTION) != WS_CAPTION)
        flags |= SDL_WINDOW_BORDERLESS;
    SDL_Window* sdl =
        SDL_CreateWindow(record->title.c_str(), record->x, record->y, std::max(record->width, 1),
                         std::max(record->height, 1), flags);
    if (sdl == nullptr)
    {
        SetError(std::string("No window can be opened: SDL refused the window (") + SDL_GetError() +
                 ").");
        return false;
    }
    SDL_SetWindowData(sdl, "korvex.hwnd", window);
    if (record->windowClass.hIcon != nullptr && record->windowClass.hIcon->surface != nullptr)
        SDL_SetWindowIcon(sdl, record->windowClass.hIcon->surface);
    record->sdl = sdl;
    g_shown.push_back(window);
    return true;
}

void Detach(HWND window)
{
    HWND__* record = WindowCore::FindLocal(window);
    if (record == nullptr || record->sdl == nullptr)
        return;
    g_shown.erase(std::remove(g_shown.begin(), g_shown.end(), window), g_shown.end());
    SDL_SetWindowData(record->sdl, "korvex.hwnd", nullptr);
    SDL_DestroyWindow(record->sdl);
    record->sdl = nullptr;
}

std::vector<HWND> ShownWindows()
{
    return g_shown;
}

void AbandonDisplay()
{
    g_displayLost = true;
    g_running = false;
    const std::vector<HWND> shown = std::move(g_shown);
    g_shown.clear();
    // Their X windows went with the server; SDL would only ask it about them.
    for (HWND window : shown)
        if (HWND__* record = WindowCore::FindLocal(window))
            record->sdl = nullptr;
    for (HWND window : shown)
        DestroyWindow(window);
}

void SetError(std::string text)
{
    t_error = std::move(text);
}

void ClearError()
{
    t_error.clear();
}

void ApplyCursor()
{
    if (!g_running)
        return;
    int visible = g_cursor != nullptr && g_showCount >= 0 ? 1 : 0;
    if (g_cursor != nullptr)
    {
        if (g_cursor->cursor == nullptr)
            g_cursor->cursor = SDL_CreateSystemCursor(g_cursor->shape);
        if (g_cursor->cursor != nullptr && g_cursor->cursor != g_appliedCursor)
        {
            SDL_SetCursor(g_cursor->cursor);
            g_appliedCursor = g_cursor->cursor;
        }
    }
    if (visible != g_appliedVisible)
    {
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
        g_appliedVisible = visible;
    }
}
} // namespace SdlVideo

std::string GetPlatformErrorText()
{
    return t_error;
}

SDL_Window* GetSdlWindow(HWND window)
{
    HWND__* record = WindowCore::FindLocal(window);
    return record != nullptr ? record->sdl : nullptr;
}

HWND GetWindowOfSdlWindow(SDL_Window* sdlWindow)
{
    if (sdlWindow == nullptr)
        return nullptr;
    auto* window = static_cast<HWND>(SDL_GetWindowData(sdlWindow, "korvex.hwnd"));
    return WindowCore::FindLocal(window);
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    if (instance != nullptr)
    {
        // Cursor resources of the program are not supported.
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return name == IDC_WAIT ? &g_wait : &g_arrow;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR previous = g_cursor;
    g_cursor = cursor;
    SdlVideo::ApplyCursor();
    return previous;
}

int ShowCursor(BOOL show)
{
    g_showCount += show ? 1 : -1;
    SdlVideo::ApplyCursor();
    return g_showCount;
}

HICON LoadIconA(HINSTANCE, LPCSTR name)
{
    std::string path = FindResourceFile("icon", name);
    if (path.empty())
    {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    auto& icons = Icons();
    auto known = icons.find(path);
    if (known != icons.end())
        return known->second.get();
    SDL_Surface* surface = SDL_LoadBMP(path.c_str());
    if (surface == nullptr)
    {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    auto icon = std::make_unique<HICON__>();
    icon->surface = surface;
    return icons.emplace(path, std::move(icon)).first->second.get();
}

BOOL DestroyIcon(HICON icon)
{
    // Loaded icons are shared and live until exit, as Win32's shared icons.
    return icon != nullptr ? TRUE : FALSE;
}

HMENU LoadMenuA(HINSTANCE, LPCSTR)
{
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

BOOL DestroyMenu(HMENU)
{
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}
