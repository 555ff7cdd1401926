#pragma once
// SDL video for the window core: starting it, the SDL windows of top-level
// windows, and the reason for the last failure. Internal to the platform layer.

#include "platform/Window.h"

#include <string>
#include <vector>

struct SDL_Window;

namespace SdlVideo
{
// Starts SDL video once (later calls are cheap) and plugs SDL's events into
// the message loop. False with the platform error set when it cannot.
bool Start();
bool IsRunning();

// Gives a top-level window its SDL window (hidden; the caller shows it),
// placed and sized as the record says, with the class icon and the title.
// False with the platform error set when SDL refuses.
bool Attach(HWND window);
// Closes the SDL window of a window, if it has one.
void Detach(HWND window);
// The windows that have an SDL window, in the order they got it.
std::vector<HWND> ShownWindows();
// The display is gone (its X server closed the connection): forgets every
// SDL window without a word to SDL and destroys those windows, so that their
// WM_DESTROY runs (where a program saves what it must) while nothing talks
// to the display again. Video does not start again.
void AbandonDisplay();

void SetError(std::string text);
void ClearError();

// Re-applies the cursor chosen with SetCursor/ShowCursor once video runs.
void ApplyCursor();
} // namespace SdlVideo
