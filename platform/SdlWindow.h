#pragma once
/// \file
/// The SDL side of a window, for the renderer plug-ins (which draw on it with
/// an SDL_Renderer or its window surface, and switch it to full screen
/// themselves) and for tests. Include SDL.h before using the result.

#include "platform/Window.h"

struct SDL_Window;

/// The SDL window showing a top-level window, or null when the window is not
/// shown (never shown, or a child) or is no window. It lives until
/// DestroyWindow; a renderer made for it must be destroyed before then.
SDL_Window* GetSdlWindow(HWND window);
/// The window that an SDL window shows, or null.
HWND GetWindowOfSdlWindow(SDL_Window* sdlWindow);
