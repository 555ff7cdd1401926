#pragma once
/// \file
/// The application's stack of game states, bottom first. The application owns
/// one and forwards its state operations (HandleMessage, PushState, PopState,
/// ChangeState, PushStateOnStack, RemoveStateFromStack) to it; its listener
/// for "App.ChangeState", "App.PushState" and "App.PushStateOnStack" calls
/// ApplyTo with itself as the target, and "App.PopState" calls PopState.
///
/// Every change is announced on the event queue with the state's name as
/// text: "App.StateInitialized", "App.StateExited", "App.StatePushedOnStack",
/// "App.StateRemovedFromStack". The stack registers those four and
/// "App.SendStateParam" (for the states' own use) when it is made and
/// unregisters them when it goes. It owns the states it pops and deletes them.
/// Main thread only; states ask for changes by posting events rather than
/// changing the stack from inside their own calls.

#include "framework/AppState.h"
#include "framework/EventQueue.h"

#include "platform/Export.h"

#include <list>

/// What an App.* state event asks for; it also picks the warning for an
/// unregistered name.
enum class StateRequest
{
    Change,
    Push,
    PushOnStack,
};

/// The operations a state event can ask for. The stack has them, and so has
/// the application, whose overrides must see every change made by an event.
class IStateTarget
{
public:
    virtual void PushState(CAppState* state) = 0;
    virtual void ChangeState(CAppState* state) = 0;
    virtual void PushStateOnStack(CAppState* state) = 0;

protected:
    ~IStateTarget() = default;
};

class KORVEX_API CStateStack final : public IStateTarget
{
public:
    explicit CStateStack(CEventQueue* queue = GetEventQueue());
    /// Pops every state left, then unregisters the state events.
    ~CStateStack();
    CStateStack(const CStateStack&) = delete;
    CStateStack& operator=(const CStateStack&) = delete;

    /// Hands the message to the top state, if any; always true.
    bool HandleMessage(const AppMessage& message);

    /// The top state gets OnCovered, state goes on top and gets Init. Null
    /// does nothing.
    void PushState(CAppState* state) override;
    /// The top state comes off, gets Exit and is deleted; the new top gets
    /// OnUncovered unless a ChangeState is under way. Empty does nothing.
    void PopState();
    /// PopState, then PushState; with null it only pops.
    void ChangeState(CAppState* state) override;
    /// Puts state on top without Init or OnCovered.
    void PushStateOnStack(CAppState* state) override;
    /// Takes every occurrence of state off the stack without Exit and without
    /// deleting it; the event is posted even when the state was not on it.
    void RemoveStateFromStack(CAppState* state);
    void PopAll();

    /// The state an App.* state event names: the object in param1 when param1
    /// is set or the text is empty (it may be null); otherwise a new state
    /// made from the text (see ParseStateSpec) whose parameters are the
    /// event's table plus those of the text. An unregistered name logs a
    /// warning with the whole text and yields false.
    static bool ResolveTarget(StateRequest request, const Event& event, CAppState*& target);
    /// ResolveTarget, then the matching operation of target; false (and no
    /// change) for an unregistered name.
    static bool ApplyTo(IStateTarget& target, StateRequest request, const Event& event);
    bool Apply(StateRequest request, const Event& event) { return ApplyTo(*this, request, event); }

    /// The main loop's calls: the fixed step goes to the top state only; every
    /// state gets the frame, bottom first, the top one with the real elapsed
    /// time and the others 0; drawing goes bottom to top.
    void UpdateTick();
    void UpdateFrame(float elapsed);
    void Render(IRenderDevice* renderer);
    /// Whether the picture it drew last is still its picture: every state on
    /// it is still, and neither a state's RequestRedraw nor a change of the
    /// stack came since that Render.
    bool IsStill() const;
    void RequestRedraw() { m_redrawAsked = true; }

    CAppState* Top() const { return m_states.empty() ? nullptr : m_states.back(); }
    bool IsEmpty() const { return m_states.empty(); }
    std::size_t GetSize() const { return m_states.size(); }
    const std::list<CAppState*>& States() const { return m_states; }

private:
    void Announce(const char* eventName, const CAppState* state);
    bool IsOnStack(const CAppState* state) const;

    CEventQueue* m_queue;
    std::list<CAppState*> m_states;
    int m_changeNesting = 0;
    bool m_redrawAsked = true;
    int m_initializedId = 0;
    int m_exitedId = 0;
    int m_pushedOnStackId = 0;
    int m_removedFromStackId = 0;
    int m_sendStateParamId = 0;
};
