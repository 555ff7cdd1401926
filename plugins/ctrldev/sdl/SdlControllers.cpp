/*
 * Reads game controllers through SDL and reports their buttons, sticks and triggers to a listener.
 * Watch copies controller events into m_events on whatever thread SDL raises them; Poll takes them
 * out, opens and closes pads, and passes button and axis changes through m_buttons, which filters
 * out repeats. SDL's automatic joystick update is switched on only while a pad is open; without
 * one, Poll looks for new pads itself at intervals. Start saves the hint that controls this and
 * Stop puts it back.
 */
#include "plugins/ctrldev/sdl/SdlControllers.h"

#include "foundation/Log.h"

namespace
{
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
    // PadButtonEnd lies outside the range that CPadButtons::Set accepts, so these buttons are
    // dropped there.
    default:
        return PadButtonEnd; // paddles, touchpad: not used
    }
}

bool IsControllerEvent(Uint32 type)
{
    // Relies on SDL numbering these event types in one run, from axis motion over buttons to
    // devices added, removed and remapped.
    return type >= SDL_CONTROLLERAXISMOTION && type <= SDL_CONTROLLERDEVICEREMAPPED;
}

// How often a new pad is looked for while none is open: seen well within a
// second, and a menu left alone pays the look four times a second, not sixty.
constexpr Uint64 LookForPadsMs = 250;
} // namespace

bool CSdlControllers::Start()
{
    Stop();
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    {
        LogMessage("ctrldev: no game controllers: %s", SDL_GetError());
        return false;
    }
    m_started = true;
    // Saved before UpdateWithEvents first changes it. No value is kept apart from an empty one, so
    // that Stop can reset the hint rather than set it.
    const char* autoUpdate = SDL_GetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS);
    m_autoUpdateBefore =
        autoUpdate != nullptr ? std::optional<std::string>(autoUpdate) : std::nullopt;
    m_autoUpdate = SDL_GetHintBoolean(SDL_HINT_AUTO_UPDATE_JOYSTICKS, SDL_TRUE);
    // Watching begins before the pads already present are opened, so one plugged in meanwhile is
    // not missed. If it turns up both ways, Open recognises its id and skips it.
    SDL_AddEventWatch(&CSdlControllers::Watch, this);
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        Open(i);
    m_lookedAtMs = SDL_GetTicks64();
    UpdateWithEvents();
    return true;
}

void CSdlControllers::Stop()
{
    if (!m_started)
        return;
    // The watch goes first, so no new events are added while the rest is torn down; the pads must
    // be closed before the subsystem quits.
    SDL_DelEventWatch(&CSdlControllers::Watch, this);
    if (m_autoUpdateBefore)
        SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, m_autoUpdateBefore->c_str());
    else
        SDL_ResetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS);
    for (auto& [id, controller] : m_pads)
        SDL_GameControllerClose(controller);
    m_pads.clear();
    m_buttons.Clear();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.clear();
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    m_started = false;
}

int SDLCALL CSdlControllers::Watch(void* self, SDL_Event* event)
{
    // Only copies the event, since this may not be the main thread; opening pads and calling the
    // listener wait for Poll. SDL ignores a watch's return value.
    if (IsControllerEvent(event->type))
    {
        auto* controllers = static_cast<CSdlControllers*>(self);
        std::lock_guard<std::mutex> lock(controllers->m_mutex);
        controllers->m_events.push_back(*event);
    }
    return 0;
}

void CSdlControllers::Open(int deviceIndex)
{
    if (!SDL_IsGameController(deviceIndex))
        return;
    // The device index shifts as pads come and go, while the instance id stays with a pad as long
    // as it is plugged in, so the map goes by id.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (m_pads.count(id) != 0)
        return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr)
    {
        LogMessage("ctrldev: controller %d could not be opened: %s", deviceIndex, SDL_GetError());
        return;
    }
    m_pads[id] = controller;
    LogMessage("ctrldev: controller \"%s\" plugged in", SDL_GameControllerName(controller));
}

void CSdlControllers::Close(SDL_JoystickID id, IPadListener& listener)
{
    auto pad = m_pads.find(id);
    if (pad == m_pads.end())
        return;
    // Buttons still held are reported as up before the pad is forgotten, so none stays stuck down
    // in the listener.
    m_buttons.Remove(id, listener);
    SDL_GameControllerClose(pad->second);
    m_pads.erase(pad);
    LogMessage("ctrldev: a controller was unplugged");
}

void CSdlControllers::OnButton(const SDL_ControllerButtonEvent& event, IPadListener& listener)
{
    // Without this test, a late event from a closed pad would make m_buttons create an entry for
    // it again.
    if (m_pads.count(event.which) != 0)
        m_buttons.Set(event.which, ButtonOf(event.button), event.type == SDL_CONTROLLERBUTTONDOWN,
                      &listener);
}

void CSdlControllers::OnAxis(const SDL_ControllerAxisEvent& event, IPadListener& listener)
{
    if (m_pads.count(event.which) == 0)
        return;
    // Each half of an axis is a button of its own.
    const int value = event.value;
    auto push = [&](PadButton button, int amount)
    { m_buttons.Push(event.which, button, amount, &listener); };
    switch (event.axis)
    {
    case SDL_CONTROLLER_AXIS_LEFTX:
        // Both halves hear of every move: at -20000 left gets 20000 and is pressed, while right
        // gets -20000 and is let go. The lowest value, -32768, gives 32768, which fits because
        // value is an int.
        push(PadStickLeft, -value);
        push(PadStickRight, value);
        break;
    case SDL_CONTROLLER_AXIS_LEFTY:
        push(PadStickUp, -value);
        push(PadStickDown, value);
        break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        push(PadLeftTrigger, value);
        break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
        push(PadRightTrigger, value);
        break;
    default:
        break;
    }
}

// SDL's update reads the open pads and looks for new ones; its events reach
// the watch before it returns.
void CSdlControllers::LookForNewPads()
{
    if (m_autoUpdate)
        return;
    const Uint64 now = SDL_GetTicks64();
    // After a look at 1000 ms, a poll at 1240 returns here and one at 1256 looks again.
    if (now - m_lookedAtMs < LookForPadsMs)
        return;
    m_lookedAtMs = now;
    SDL_JoystickUpdate();
}

// SDL_PumpEvents reads the pads only while one is open.
void CSdlControllers::UpdateWithEvents()
{
    const bool wanted = !m_pads.empty();
    // The hint is touched only when the first pad is opened or the last one closed, or when Start
    // finds it set otherwise.
    if (wanted == m_autoUpdate)
        return;
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, wanted ? "1" : "0");
    m_autoUpdate = wanted;
}

void CSdlControllers::Poll(IPadListener& listener)
{
    // Looking first puts any events it raises into m_events in time for the swap below, so a new
    // pad is opened in this same call.
    LookForNewPads();
    std::vector<SDL_Event> events;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The lock covers only the swap. Opening a pad or calling the listener under it could
        // block when SDL raises an event and Watch wants the same mutex.
        events.swap(m_events);
    }
    for (const SDL_Event& event : events)
    {
        switch (event.type)
        {
        case SDL_CONTROLLERDEVICEADDED:
            Open(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // For a removal, "which" is the instance id; for an added device above, it is the
            // device index.
            Close(event.cdevice.which, listener);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            OnButton(event.cbutton, listener);
            break;
        case SDL_CONTROLLERAXISMOTION:
            OnAxis(event.caxis, listener);
            break;
        default:
            break;
        }
    }
    // Comes after the loop, because Open and Close decide whether a pad is left to read.
    UpdateWithEvents();
}

void CSdlControllers::ForgetHeld()
{
    // The pads stay open. The later release of a button held until now finds it already up and is
    // not reported.
    m_buttons.ForgetHeld();
}
