#pragma once
// The program's side of its X connection when SDL video runs on X11: what
// happens when another program destroys a window of ours, and when the X
// server goes away. Internal to the platform layer.
//
// Xlib's own handlers end the process with exit() on any error, and so run
// the static destructors in the middle of a frame: a request on a window that
// another client destroyed (xdotool windowclose) would crash the program
// before it could write its settings. Here a protocol error is only
// reported, and a lost connection ends the program through
// SdlVideo::AbandonDisplay.

struct SDL_SysWMmsg;
struct SDL_Window;

namespace X11Connection
{
// Puts our error handlers in place of Xlib's. Called before SDL video
// starts, so that SDL's own handler, which it puts in front, passes errors
// on to ours, and SDL restores ours when video stops.
void TakeOverErrors();
// Has SDL hand us the X events (SDL_SYSWMEVENT) once video runs on X11.
void WatchWindows();
// Whether an X event says that the X window behind `window` was destroyed.
// Errors about that X window are expected from then on and not reported.
bool TellsDestroyed(const SDL_SysWMmsg* message, SDL_Window* window);
// One line on stderr for each kind of X error that arrived since the last
// call, but none about destroyed windows. Not from inside an Xlib call.
void ReportErrors();
} // namespace X11Connection
