#pragma once
// The window core's side of the thread hooks. Internal to the platform layer.

#include "platform/Window.h"

// Runs the WH_CBT hooks of the calling thread for HCBT_CREATEWND. Call it from
// CreateWindowExA once the window handle exists and before the window gets
// any message. Returns whether the window may be created.
bool RunCbtCreateWindowHooks(HWND window, CREATESTRUCTA* create);
