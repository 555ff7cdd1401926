#pragma once
// Game controllers through SDL_GameController, plugged in and out while the
// game runs. The platform's message loop takes SDL's events and drops those
// it has no use for, controllers among them, so an event watch copies them
// here as they arrive; Poll hands them on, on the main thread, as pad buttons
// going down and up (CPadButtons: sticks and triggers pushed far enough count
// as buttons). A pad is the controller's SDL instance id.

#include "plugins/ctrldev/PadButtons.h"

#include <SDL.h>

#include <map>
#include <mutex>
#include <vector>

class CSdlControllers
{
public:
    // false (logged) when SDL has no controller support here; the keyboard
    // and mouse work without it.
    bool Start();
    void Stop();
    // Hands over what the pads did since the last call. Main thread.
    void Poll(IPadListener& listener);
    // Forgets which buttons are down (the window lost the focus); a button
    // still held counts as pressed when it next moves.
    void ForgetHeld();

private:
    static int SDLCALL Watch(void* self, SDL_Event* event);
    void Open(int deviceIndex);
    void Close(SDL_JoystickID id, IPadListener& listener);
    void OnButton(const SDL_ControllerButtonEvent& event, IPadListener& listener);
    void OnAxis(const SDL_ControllerAxisEvent& event, IPadListener& listener);

    bool m_started = false;
    std::mutex m_mutex; // the event watch may run on another thread
    std::vector<SDL_Event> m_events;
    std::map<SDL_JoystickID, SDL_GameController*> m_pads;
    CPadButtons m_buttons;
};
