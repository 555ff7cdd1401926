/*
 * Runs the life of the game states, held as plain pointers in a list whose back is the top. A
 * pushed state belongs to the stack until PopState deletes it or RemoveStateFromStack gives it
 * back. Requests from events pass through ApplyTo, which has ResolveTarget find or make the state
 * before the target is changed. The stack changes set m_redrawAsked, Render clears it and IsStill
 * reads it.
 */
#include "framework/StateStack.h"

#include "framework/ServiceNames.h"
#include "framework/StateRegistry.h"

#include "foundation/Assert.h"
#include "foundation/Log.h"

#include <algorithm>
#include <vector>

CStateStack::CStateStack(CEventQueue* queue) : m_queue(queue)
{
    // The ids serve only to unregister the events in the destructor; Announce posts by name.
    m_initializedId = m_queue->RegisterEvent(EventName::StateInitialized);
    m_exitedId = m_queue->RegisterEvent(EventName::StateExited);
    m_pushedOnStackId = m_queue->RegisterEvent(EventName::StatePushedOnStack);
    m_removedFromStackId = m_queue->RegisterEvent(EventName::StateRemovedFromStack);
    m_sendStateParamId = m_queue->RegisterEvent(EventName::SendStateParam);
}

CStateStack::~CStateStack()
{
    // Must come before the events are unregistered, as each pop still posts StateExited.
    PopAll();
    for (int id :
         {m_initializedId, m_exitedId, m_pushedOnStackId, m_removedFromStackId, m_sendStateParamId})
        m_queue->UnregisterEvent(id);
}

void CStateStack::Announce(const char* eventName, const CAppState* state)
{
    m_queue->PostEvent(eventName, state->GetName());
}

bool CStateStack::IsOnStack(const CAppState* state) const
{
    return std::find(m_states.begin(), m_states.end(), state) != m_states.end();
}

bool CStateStack::HandleMessage(const AppMessage& message)
{
    if (!m_states.empty())
        m_states.back()->HandleMessage(message);
    return true;
}

void CStateStack::PushState(CAppState* state)
{
    m_redrawAsked = true;
    if (state == nullptr)
        return;
    if (!m_states.empty())
        m_states.back()->OnCovered();
    // The state is on the list and knows its owner before Init runs, so Init can already rely on
    // both.
    m_states.push_back(state);
    state->m_owner = this;
    state->Init();
    Announce(EventName::StateInitialized, state);
}

void CStateStack::PopState()
{
    m_redrawAsked = true;
    if (m_states.empty())
        return;
    CAppState* state = m_states.back();
    // A state belongs to one stack; one pushed on a second stack would be
    // deleted by the first while the second still holds it.
    KORVEX_ASSERT(state->GetOwner() == this);
    // Taken off before Exit, so during Exit the stack already shows the state beneath as its top,
    // and the IsOnStack test below finds only other occurrences.
    m_states.pop_back();
    state->Exit();
    // Has to precede the delete, because the name is read from the state.
    Announce(EventName::StateExited, state);
    // A state put on the stack twice (PushStateOnStack allows it) is deleted
    // only when its last occurrence comes off.
    if (!IsOnStack(state))
        delete state;
    // During ChangeState the state beneath is not told that it is uncovered, since a replacement
    // is about to cover it.
    if (!m_states.empty() && m_changeNesting == 0)
        m_states.back()->OnUncovered();
}

void CStateStack::ChangeState(CAppState* state)
{
    // A counter rather than a flag: a ChangeState made inside another one's Exit or Init does not
    // end the outer one's suppression of OnUncovered.
    ++m_changeNesting;
    PopState();
    PushState(state);
    --m_changeNesting;
    KORVEX_ASSERT(m_changeNesting >= 0);
}

void CStateStack::PushStateOnStack(CAppState* state)
{
    m_redrawAsked = true;
    if (state == nullptr)
        return;
    state->m_owner = this;
    m_states.push_back(state);
    Announce(EventName::StatePushedOnStack, state);
}

void CStateStack::RemoveStateFromStack(CAppState* state)
{
    m_redrawAsked = true;
    if (state == nullptr)
        return;
    // From here on the stack holds no pointer to the state and will not delete it; that falls to
    // the caller.
    m_states.remove(state);
    state->m_owner = nullptr;
    Announce(EventName::StateRemovedFromStack, state);
}

void CStateStack::PopAll()
{
    while (!m_states.empty())
        PopState();
}

bool CStateStack::ResolveTarget(StateRequest request, const Event& event, CAppState*& target)
{
    target = nullptr;
    // An object in param1 wins over the text. With param1 0 and no text the target is null and the
    // result still true, so a Change request merely pops and a push does nothing.
    if (event.param1 != 0 || event.text.empty())
    {
        target = ParamPointer<CAppState>(event.param1);
        return true;
    }
    // Copied because the event is const and ParseStateSpec adds the parameters from the text to
    // the table.
    CAppState::ParamTable params = event.params;
    std::string name = ParseStateSpec(event.text, params);
    CAppState* state = GetStateRegistry()->CreateState(name);
    if (state == nullptr)
    {
        if (request == StateRequest::Change)
            LogWarning("VexelApp: Trying to change to unregistered state %s", event.text.c_str());
        else
            LogWarning("VexelApp: Trying to push unregistered state %s", event.text.c_str());
        return false;
    }
    // Set before the state reaches a stack, so its parameters are there when Init runs.
    state->SetParams(params);
    target = state;
    return true;
}

bool CStateStack::ApplyTo(IStateTarget& target, StateRequest request, const Event& event)
{
    CAppState* state = nullptr;
    if (!ResolveTarget(request, event, state))
        return false;
    switch (request)
    {
    case StateRequest::Change:
        target.ChangeState(state);
        break;
    case StateRequest::Push:
        target.PushState(state);
        break;
    case StateRequest::PushOnStack:
        target.PushStateOnStack(state);
        break;
    }
    return true;
}

void CStateStack::UpdateTick()
{
    if (!m_states.empty())
        m_states.back()->UpdateTick();
}

void CStateStack::UpdateFrame(float elapsed)
{
    // Walk a copy: a state that changes the stack from inside its update
    // must not break the walk, and a state gone meanwhile is skipped.
    std::vector<CAppState*> states(m_states.begin(), m_states.end());
    // The top is fixed before the walk. If it pops itself, the state now on top has already had
    // its frame with 0, and a state pushed meanwhile waits for the next frame.
    CAppState* top = states.empty() ? nullptr : states.back();
    for (CAppState* state : states)
    {
        if (!IsOnStack(state))
            continue;
        KORVEX_ASSERT(state->GetOwner() == this);
        state->UpdateFrame(state == top ? elapsed : 0.0f);
    }
}

void CStateStack::Render(IRenderDevice* renderer)
{
    // Asked for before drawing: a state may ask again while it draws.
    m_redrawAsked = false;
    std::vector<CAppState*> states(m_states.begin(), m_states.end());
    for (CAppState* state : states)
        if (IsOnStack(state))
            state->Render(renderer);
}

bool CStateStack::IsStill() const
{
    // An empty stack counts as still once it has been rendered, since all_of is true for an empty
    // range.
    return !m_redrawAsked && std::all_of(m_states.begin(), m_states.end(),
                                         [](const CAppState* state) { return state->IsStill(); });
}
