#pragma once
// The window record behind an HWND and the few core operations the SDL
// backend needs. Internal to the platform layer.

#include "platform/Window.h"

#include <string>

struct SDL_Window;

struct HWND__
{
    WNDCLASSA windowClass{};
    std::string className;
    std::string title;
    // The procedure SendMessageA calls: the class's, until GWLP_WNDPROC changes it.
    WNDPROC procedure = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    LONG_PTR userData = 0;
    HWND parent = nullptr;
    HINSTANCE instance = nullptr;
    // Position on the screen (top level) or in the parent's client area, and
    // the client size; no frame is counted.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // The invalid region as one bounding rectangle, in client coordinates.
    bool invalid = false;
    bool eraseRequested = false;
    RECT invalidRect{0, 0, 0, 0};
    // Set while the window is shown as an SDL window (top-level windows only).
    SDL_Window* sdl = nullptr;
    bool published = false;
    bool destroying = false;
    // Set for the stand-in of a window of another process: its socket name.
    std::string remote;
};

namespace WindowCore
{
// The live window of this process behind a handle, or null.
HWND__* FindLocal(HWND window);
// Makes `window` the active window (null: none), sending WM_ACTIVATE to the
// window losing and the one gaining activation when post is false, or
// posting them when it is true (for changes reported by SDL events).
void SetActive(HWND window, WORD how, bool post);
// Records a size or position reported by SDL; posts WM_SIZE / WM_MOVE for
// what changed and invalidates as the class asks. Returns whether anything
// changed.
bool NoteMoved(HWND window, int x, int y);
bool NoteResized(HWND window, int width, int height);
// Posts a message at the front of the queue (read before anything else).
void PostFirst(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
} // namespace WindowCore
