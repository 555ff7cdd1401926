#pragma once
// Game controllers through SDL_GameController, plugged in and out while the
// game runs. The platform's message loop takes SDL's events and drops those
// it has no use for, controllers among them, so an event watch copies them
// here as they arrive; Poll hands them on, on the main thread, as pad buttons
// going down and up. Sticks and triggers pushed far enough count as buttons
// (PadStickUp, PadLeftTrigger, ...), with some slack, so a stick resting at
// the threshold does not chatter.

#include "plugins/ctrldev/Bindings.h"

#include <SDL.h>

#include <map>
#include <mutex>
#include <vector>

class IPadListener
{
public:
    virtual ~IPadListener() = default;
    // pad: the controller's SDL instance id.
    virtual void OnPadButton(int pad, PadButton button, bool down) = 0;
};

class CControllers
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
    struct Pad
    {
        SDL_GameController* controller = nullptr;
        bool down[PadButtonEnd] = {};
    };

    static int SDLCALL Watch(void* self, SDL_Event* event);
    void Open(int deviceIndex);
    void Close(SDL_JoystickID id, IPadListener& listener);
    void Set(SDL_JoystickID id, PadButton button, bool down, IPadListener& listener);
    void OnAxis(const SDL_ControllerAxisEvent& event, IPadListener& listener);

    bool m_started = false;
    std::mutex m_mutex; // the event watch may run on another thread
    std::vector<SDL_Event> m_events;
    std::map<SDL_JoystickID, Pad> m_pads;
};
