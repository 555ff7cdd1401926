/*
 * Turns SDL's controller events into button changes for an IPadListener. Watch only copies events
 * into m_events under the mutex; Poll takes the whole batch and works through it in order, opening
 * and closing pads and passing button and axis events to Set, which reports a button only when its
 * state differs from the stored one. m_pads is used without the lock, so everything but Watch has
 * to stay on one thread. Start comes before Poll, and Stop undoes it.
 */
#include "plugins/ctrldev/Controllers.h"

#include "foundation/Log.h"

namespace
{
// A stick or trigger is "pressed" past half way and let go below a quarter.
constexpr int PressAt = 16384;
// A half at 16384 is still up and 16385 presses it; then it stays down as far as 8192 and is let
// go at 8191.
constexpr int ReleaseBelow = 8192;

PadButton ButtonOf(Uint8 button)
{
    switch (button)
    {
    case SDL_CONTROLLER_BUTTON_A:
        return PadA;
    case SDL_CONTROLLER_BUTTON_B:
        return PadB;
    case SDL_CONTROLLER_BUTTON_X:
        return PadX;
    case SDL_CONTROLLER_BUTTON_Y:
        return PadY;
    case SDL_CONTROLLER_BUTTON_BACK:
        return PadBack;
    case SDL_CONTROLLER_BUTTON_GUIDE:
        return PadGuide;
    case SDL_CONTROLLER_BUTTON_START:
        return PadStart;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
        return PadLeftStickPress;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
        return PadRightStickPress;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return PadLeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return PadRightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return PadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return PadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return PadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return PadRight;
    default:
        return PadButtonEnd; // paddles, touchpad: not used
    }
}

bool IsControllerEvent(Uint32 type)
{
    // SDL numbers these types in one run, from axis motion through buttons, added and removed to
    // remapped, so a range test covers them.
    return type >= SDL_CONTROLLERAXISMOTION && type <= SDL_CONTROLLERDEVICEREMAPPED;
}
} // namespace

bool CControllers::Start()
{
    // Lets Start be called again: the watch would otherwise be registered twice.
    Stop();
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    {
        LogMessage("ctrldev: no game controllers: %s", SDL_GetError());
        return false;
    }
    m_started = true;
    // Watching begins before the pads are counted, so one plugged in meanwhile is not missed. A
    // pad seen both ways is opened once, thanks to Open's check of its id.
    SDL_AddEventWatch(&CControllers::Watch, this);
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        Open(i);
    return true;
}

void CControllers::Stop()
{
    // Also the case after a failed Start, which leaves nothing to undo.
    if (!m_started)
        return;
    // The watch goes first so that nothing more is queued, and the pads are closed while the
    // subsystem is still up.
    SDL_DelEventWatch(&CControllers::Watch, this);
    for (auto& [id, pad] : m_pads)
        SDL_GameControllerClose(pad.controller);
    m_pads.clear();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.clear();
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    m_started = false;
}

int SDLCALL CControllers::Watch(void* self, SDL_Event* event)
{
    if (IsControllerEvent(event->type))
    {
        auto* controllers = static_cast<CControllers*>(self);
        std::lock_guard<std::mutex> lock(controllers->m_mutex);
        controllers->m_events.push_back(*event);
    }
    // SDL ignores what an event watch returns.
    return 0;
}

void CControllers::Open(int deviceIndex)
{
    if (!SDL_IsGameController(deviceIndex))
        return;
    // A device index can shift as pads come and go, while the instance id stays with a pad until
    // it is unplugged, so the id is the map's key.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (m_pads.count(id) != 0)
        return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr)
    {
        LogMessage("ctrldev: controller %d could not be opened: %s", deviceIndex, SDL_GetError());
        return;
    }
    m_pads[id].controller = controller;
    LogMessage("ctrldev: controller \"%s\" plugged in", SDL_GameControllerName(controller));
}

void CControllers::Close(SDL_JoystickID id, IPadListener& listener)
{
    auto pad = m_pads.find(id);
    if (pad == m_pads.end())
        return;
    // Held buttons are let go while the pad is still in the map: Set looks it up there and would
    // report nothing after the erase.
    for (int button = PadA; button < PadButtonEnd; ++button)
        Set(id, static_cast<PadButton>(button), false, listener);
    SDL_GameControllerClose(pad->second.controller);
    m_pads.erase(pad);
    LogMessage("ctrldev: a controller was unplugged");
}

void CControllers::Set(SDL_JoystickID id, PadButton button, bool down, IPadListener& listener)
{
    auto pad = m_pads.find(id);
    // PadButtonEnd is ruled out before the array is read, being one past its last index.
    if (button == PadButtonEnd || pad == m_pads.end() || pad->second.down[button] == down)
        return;
    pad->second.down[button] = down;
    listener.OnPadButton(id, button, down);
}

void CControllers::OnAxis(const SDL_ControllerAxisEvent& event, IPadListener& listener)
{
    auto pad = m_pads.find(event.which);
    if (pad == m_pads.end())
        return;
    // Each half of an axis is a button of its own.
    auto half = [&](PadButton button, int value)
    {
        const bool wasDown = pad->second.down[button];
        // A value of 10000 keeps a pressed half down but does not press one that is up.
        const bool down = wasDown ? value >= ReleaseBelow : value > PressAt;
        Set(event.which, button, down, listener);
    };
    // As an int, a full push of -32768 can be negated to 32768, which 16 signed bits cannot hold.
    const int value = event.value;
    switch (event.axis)
    {
    case SDL_CONTROLLER_AXIS_LEFTX:
        // SDL's axes grow to the right and downwards, so left and up are the negated halves.
        half(PadStickLeft, -value);
        half(PadStickRight, value);
        break;
    case SDL_CONTROLLER_AXIS_LEFTY:
        half(PadStickUp, -value);
        half(PadStickDown, value);
        break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        half(PadLeftTrigger, value);
        break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
        half(PadRightTrigger, value);
        break;
    default:
        break;
    }
}

void CControllers::Poll(IPadListener& listener)
{
    std::vector<SDL_Event> events;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The swap keeps the lock short. Events that arrive while this batch is handled wait for
        // the next Poll.
        events.swap(m_events);
    }
    for (const SDL_Event& event : events)
    {
        switch (event.type)
        {
        case SDL_CONTROLLERDEVICEADDED:
            // In this event "which" is a device index; in the others handled here it is the
            // instance id.
            Open(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            Close(event.cdevice.which, listener);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            Set(event.cbutton.which, ButtonOf(event.cbutton.button),
                event.type == SDL_CONTROLLERBUTTONDOWN, listener);
            break;
        case SDL_CONTROLLERAXISMOTION:
            OnAxis(event.caxis, listener);
            break;
        default:
            break;
        }
    }
}

void CControllers::ForgetHeld()
{
    // The listener is not told, so the caller has to release its own state. When a forgotten
    // button is let go later, Set sees no change and stays silent.
    for (auto& [id, pad] : m_pads)
        for (bool& down : pad.down)
            down = false;
}
