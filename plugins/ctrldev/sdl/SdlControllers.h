#pragma once
// Game controllers through SDL_GameController, plugged in and out while the
// game runs. The platform's message loop takes SDL's events and drops those
// it has no use for, controllers among them, so an event watch copies them
// here as they arrive; Poll hands them on, on the main thread, as pad buttons
// going down and up (CPadButtons: sticks and triggers pushed far enough count
// as buttons). A pad is the controller's SDL instance id.
//
// SDL looks for pads being plugged in on every SDL_PumpEvents, two system
// calls a pass of the message loop, the most an idle menu pays beyond SDL's
// own window events. So while no pad is open SDL's automatic update is off
// and Poll looks for new pads a few times a second; while one is, SDL reads
// it on every pump as usual (also in the background, so that nothing pressed
// there stays queued for later).

#include "plugins/ctrldev/PadButtons.h"

#include <SDL.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>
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
    void LookForNewPads();
    void UpdateWithEvents();

    bool m_started = false;
    std::optional<std::string> m_autoUpdateBefore; // the hint as it was before Start
    bool m_autoUpdate = true;                      // as SDL_PumpEvents has it now
    Uint64 m_lookedAtMs = 0;                       // the last look for new pads
    std::mutex m_mutex;                            // the event watch may run on another thread
    std::vector<SDL_Event> m_events;
    std::map<SDL_JoystickID, SDL_GameController*> m_pads;
    CPadButtons m_buttons;
};
