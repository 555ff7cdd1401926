/*
 * Keeps a state's integers as decimal text and posts requests as events, so a state can ask for
 * its own replacement while it is still running.
 */
#include "game/StateParams.h"

#include "foundation/TextFormat.h"
#include "foundation/TextHelpers.h"
#include "framework/AppState.h"
#include "framework/EventQueue.h"
#include "framework/ServiceNames.h"
#include "framework/StateRegistry.h"

void SetIntParam(CAppState& state, const std::string& name, int value)
{
    state.SetParam(name, (CTextFormat("%1%") % static_cast<std::int32_t>(value)).Str());
}

int GetIntParam(const CAppState& state, const std::string& name)
{
    const auto& params = state.Params();
    auto found = params.find(name);
    if (found == params.end())
        return 0;
    // Parsed as 64 bits, then narrowed: the number must fit an int, as those from SetIntParam do.
    return static_cast<int>(ParseInt64(found->second, 10));
}

CAppState* MakeState(const std::string& name)
{
    return GetStateRegistry()->CreateState(name);
}

void RequestStateChange(const std::string& name)
{
    GetEventQueue()->PostEvent(EventName::ChangeState, name);
}

void RequestStateChange(CAppState* state)
{
    // The event carries just the pointer, so state must live until delivery.
    GetEventQueue()->PostEvent(EventName::ChangeState, PointerParam(state));
}

void RequestShutDown()
{
    GetEventQueue()->PostEvent(EventName::ShutDown, 0);
}
