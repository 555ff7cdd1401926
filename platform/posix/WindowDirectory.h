#pragma once
// The POSIX side of windows and messages, internal to the platform layer:
//
// - Top-level window titles shared between the processes of one user. Each
//   published window listens on a Unix-domain socket in a private per-user
//   folder ($XDG_RUNTIME_DIR/korvex, else /tmp/korvex-<uid>), named after its
//   title, pid and a serial, so that another process finds it by listing the
//   folder and sends it WM_COPYDATA.
// - The one place where the message loop waits: GetMessageA and PeekMessageA
//   come here to serve other processes, to hear Wake and to pump every other
//   source of messages (IMessageSource).
//
// Main thread only, except Wake.

#include "platform/Window.h"

#include <string>
#include <utility>

namespace WindowDirectory
{
// The most bytes a WM_COPYDATA may carry between processes; more is refused.
constexpr DWORD MaxCopyData = 1u << 20;

// Starts listening for `window` under `title`; false when it cannot (the
// window then still works, it is just not visible to other processes).
bool Publish(HWND window, const std::string& title);
void Withdraw(HWND window);
// Withdraws every published window (at exit, or before dying of a signal).
void WithdrawAll();

// The socket name of a live window of another process with that title, or
// empty. Sockets whose owner has gone (connection refused) are removed.
std::string FindRemote(const std::string& title);
// Whether the socket of a remote window is still there.
bool RemoteExists(const std::string& name);
// How long a sender waits at most for the receiver to take the bytes and
// answer; a hung receiver costs the sender this much and no more.
constexpr int SendTimeoutMs = 5000;
// Delivers WM_COPYDATA to a remote window and waits up to timeoutMs for its
// answer: the answer and true, or 0 and false with the last error set
// (ERROR_TIMEOUT when the time ran out) when it was not handled.
std::pair<LRESULT, bool> SendRemote(const std::string& name, const COPYDATASTRUCT& data,
                                    int timeoutMs);

// A producer of window messages that lives on the main thread (the SDL
// backend's events, console signals). A source with a descriptor is pumped
// when the descriptor is readable; one without, every time the message loop
// looks for messages.
class IMessageSource
{
public:
    virtual ~IMessageSource() = default;
    // Turns whatever has arrived into posted messages (or other work); never
    // blocks. Returns whether it did anything.
    virtual bool Pump() = 0;
    // A descriptor that becomes readable when Pump has work (the source is
    // pumped only then), or -1: the source is then pumped every PollSliceMs
    // while the loop waits.
    virtual int WaitDescriptor() const { return -1; }
};
constexpr int PollSliceMs = 10;
void AddMessageSource(IMessageSource* source);
void RemoveMessageSource(IMessageSource* source);

// Pumps the sources and serves other processes' messages to our published
// windows (through SendMessageA). Waits up to timeoutMs (-1: for ever) until
// something was handled or Wake was called. Returns whether anything was.
bool ServeIncoming(int timeoutMs);
// Ends a wait in ServeIncoming; safe from any thread and from signal handlers.
void Wake();
} // namespace WindowDirectory
