#pragma once
// Top-level window titles shared between the processes of one user: each
// published window listens on a Unix-domain socket in the user's runtime
// folder, named after its title, so another process can find it and send it
// WM_COPYDATA. Internal to the platform layer.

#include "platform/Window.h"

#include <string>

namespace WindowDirectory
{
// Starts listening for `window` under `title`; false when it cannot (the
// window then still works, it is just not visible to other processes).
bool Publish(HWND window, const std::string& title);
void Withdraw(HWND window);

// A handle for a window of another process with that title, or null. The
// handle stays valid until the process exits.
HWND FindRemote(const std::string& title);
bool IsRemote(HWND window);
// Delivers WM_COPYDATA to a remote window and waits for its answer.
LRESULT SendRemote(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Waits up to timeoutMs (-1: for ever) for another process to send to one of
// our published windows, and hands every such message to SendMessageA.
// Returns whether any message was handled. Also returns early when Wake is called.
bool ServeIncoming(int timeoutMs);
void Wake();
} // namespace WindowDirectory
