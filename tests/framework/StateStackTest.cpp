/*
 * Checks the state stack together with the two things it relies on, the registry that makes states
 * by name and the event queue it announces changes on. States record their lifecycle hooks at once
 * in one journal, while announcements stay queued until ProcessEvents and are collected in
 * another, so the tests check the two orders separately. PushState and PopState run the hooks and
 * end in deletion, whereas PushStateOnStack and RemoveStateFromStack do not. Apply turns an event
 * into one of these changes, using either the object it carries or a text such as "GSMenu", which
 * goes through the parser and the registry.
 */
#include "framework/StateStack.h"
#include "framework/StateRegistry.h"

#include "tests/framework/Journal.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
// A global, because states made by a registry factory, or being deleted by the stack, have no
// other way to find the journal. While it is null, nothing is written.
Journal* g_hooks = nullptr;

// Writes every hook the stack calls as "Hook:name" into g_hooks.
class JournalState : public CAppState
{
public:
    JournalState() = default;
    explicit JournalState(const std::string& name) { SetName(name); }
    // This records the moment of deletion, which shows whether the stack owns a state and when it
    // lets go of it.
    ~JournalState() override { Write("Deleted"); }

    CAppState* Clone() const override { return new JournalState(*this); }
    void Init() override { Write("Init"); }
    void Exit() override { Write("Exit"); }
    void Render(IRenderDevice*) override { Write("Render"); }
    void UpdateFrame(float elapsed) override
    {
        Write("Frame");
        lastElapsed = elapsed;
    }
    void UpdateTick() override { Write("Tick"); }
    void OnCovered() override { Write("Covered"); }
    void OnUncovered() override { Write("Uncovered"); }
    bool HandleMessage(const AppMessage& message) override
    {
        Write("Message" + std::to_string(message.type));
        return true;
    }

    // Starts at -1 so that a state that was never updated differs from one updated with an elapsed
    // time of 0.
    float lastElapsed = -1.0f;

private:
    JournalState(const JournalState& other) = default;

    void Write(const std::string& hook)
    {
        if (g_hooks != nullptr)
            g_hooks->push_back(hook + ":" + GetName());
    }
};

class StateStackTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_hooks = &hooks;
        listener.Setup("ev", &events, &queue);
        queue.AddListener(&listener);
        // The factory leaves the state unnamed, since the registry sets the name. The last
        // argument allows replacing: SetUp runs before each test of this fixture, and a name that
        // is already registered would otherwise be refused.
        auto factory = [] { return new JournalState(); };
        GetStateRegistry()->RegisterState("GSGame", factory, true);
        GetStateRegistry()->RegisterState("GSMenu", factory, true);
    }

    // Runs before the members are destroyed, so states that the stack deletes after this point
    // write nothing to a journal that is about to go.
    void TearDown() override { g_hooks = nullptr; }

    // The events the stack posted so far, by name and text.
    Journal Delivered()
    {
        // Starts from an empty journal, so the result covers this delivery alone. Some tests call
        // this just to flush events they don't care about.
        events.clear();
        queue.ProcessEvents();
        return events;
    }

    Journal Hooks()
    {
        // Hands over the journal and leaves it empty, so each check sees just the hooks called
        // since the last one. A bare call throws away the hooks of the preparation.
        Journal taken;
        taken.swap(hooks);
        return taken;
    }

    CEventQueue queue;
    JournalListener listener;
    Journal events;
    Journal hooks;
    // Declared last: it posts its final events while the queue still exists.
    std::unique_ptr<CStateStack> stack = std::make_unique<CStateStack>(&queue);
};

// The listener writes "ev(text)"; the stack names the event by its id.
std::string Posted(const CEventQueue& queue, const Event& event)
{
    return queue.GetEventName(event.id) + "(" + event.text + ")";
}

TEST_F(StateStackTest, PushAndPopCallTheHooksAndAnnounceEachChange)
{
    Journal posted;
    listener.hook = [&](const Event& e) { posted.push_back(Posted(queue, e)); };
    auto* menu = new JournalState("Menu");
    auto* game = new JournalState("Game");

    stack->PushState(menu);
    stack->PushState(game);
    EXPECT_EQ(stack->Top(), game);
    EXPECT_EQ(game->GetOwner(), stack.get());
    EXPECT_EQ(Hooks(), (Journal{"Init:Menu", "Covered:Menu", "Init:Game"}));

    // The state is deleted before the one below is uncovered, so OnUncovered must not reach for
    // the state that was on top.
    stack->PopState();
    EXPECT_EQ(Hooks(), (Journal{"Exit:Game", "Deleted:Game", "Uncovered:Menu"}));
    stack->PopState();
    // The stack is empty by now: this pop and the push of null call no hooks and post no events.
    stack->PopState();
    stack->PushState(nullptr);
    EXPECT_EQ(Hooks(), (Journal{"Exit:Menu", "Deleted:Menu"}));
    EXPECT_TRUE(stack->IsEmpty());

    Delivered();
    // Both states were deleted before these events were delivered, which is why an event carries
    // the state's name as text and a listener can still read it.
    EXPECT_EQ(posted, (Journal{"App.StateInitialized(Menu)", "App.StateInitialized(Game)",
                               "App.StateExited(Game)", "App.StateExited(Menu)"}));
}

TEST_F(StateStackTest, ChangeStateExitsTheOldTopBeforeTheNewOneStarts)
{
    Journal posted;
    listener.hook = [&](const Event& e) { posted.push_back(Posted(queue, e)); };
    stack->PushState(new JournalState("Bottom"));
    stack->PushState(new JournalState("Old"));
    Hooks();
    Delivered();
    posted.clear();

    stack->ChangeState(new JournalState("New"));
    EXPECT_EQ(Hooks(), (Journal{"Exit:Old", "Deleted:Old", "Covered:Bottom", "Init:New"}))
        << "the state below is covered again but never uncovered";
    Delivered();
    EXPECT_EQ(posted, (Journal{"App.StateExited(Old)", "App.StateInitialized(New)"}));

    stack->ChangeState(nullptr);
    EXPECT_EQ(Hooks(), (Journal{"Exit:New", "Deleted:New"}))
        << "changing to nothing pops, and still uncovers nobody";
    EXPECT_EQ(stack->GetSize(), 1u);
}

TEST_F(StateStackTest, PushOnStackAndRemoveSkipTheLifecycleHooks)
{
    Journal posted;
    listener.hook = [&](const Event& e) { posted.push_back(Posted(queue, e)); };
    // The stack must not delete these local objects. They have to leave through
    // RemoveStateFromStack, as PopState would delete them.
    JournalState overlay("Overlay");
    JournalState stranger("Stranger");
    stack->PushState(new JournalState("Base"));
    Hooks();

    stack->PushStateOnStack(&overlay);
    stack->PushStateOnStack(&overlay);
    EXPECT_EQ(overlay.GetOwner(), stack.get());
    // One call takes out both entries and posts one event. The next call posts an event too,
    // although that state was never on the stack.
    stack->RemoveStateFromStack(&overlay);
    stack->RemoveStateFromStack(&stranger);
    EXPECT_EQ(Hooks(), Journal{}) << "no Init, Exit, OnCovered or deletion";
    EXPECT_EQ(overlay.GetOwner(), nullptr);
    EXPECT_EQ(stack->GetSize(), 1u) << "every occurrence goes";

    Delivered();
    EXPECT_EQ(posted,
              (Journal{"App.StateInitialized(Base)", "App.StatePushedOnStack(Overlay)",
                       "App.StatePushedOnStack(Overlay)", "App.StateRemovedFromStack(Overlay)",
                       "App.StateRemovedFromStack(Stranger)"}));
}

TEST_F(StateStackTest, StateOnTheStackTwiceIsDeletedOnce)
{
    auto* twice = new JournalState("Twice");
    stack->PushState(twice);
    // The same object now fills both entries. The first pop finds it still on the stack, so it
    // exits without being deleted and is then uncovered as its own successor. The second pop takes
    // the last entry and deletes it.
    stack->PushStateOnStack(twice);
    Hooks();
    stack->PopState();
    EXPECT_EQ(Hooks(), (Journal{"Exit:Twice", "Uncovered:Twice"}));
    stack->PopState();
    EXPECT_EQ(Hooks(), (Journal{"Exit:Twice", "Deleted:Twice"}));
}

TEST_F(StateStackTest, MainLoopCallsReachTheRightStates)
{
    auto* bottom = new JournalState("Bottom");
    auto* top = new JournalState("Top");
    stack->PushState(bottom);
    stack->PushState(top);
    Hooks();

    // A tick and a message go to the top state alone, while frames and rendering run from the
    // bottom up, so that higher states draw over lower ones. The covered state does get its frame,
    // but with an elapsed time of 0 in place of 0.25, which holds it still.
    stack->UpdateTick();
    stack->UpdateFrame(0.25f);
    stack->Render(nullptr);
    EXPECT_TRUE(stack->HandleMessage(AppMessage{MSG_CONSOLE_LINE, 0, 0, "x"}));
    EXPECT_EQ(Hooks(), (Journal{"Tick:Top", "Frame:Bottom", "Frame:Top", "Render:Bottom",
                                "Render:Top", "Message6:Top"}));
    EXPECT_FLOAT_EQ(top->lastElapsed, 0.25f);
    EXPECT_FLOAT_EQ(bottom->lastElapsed, 0.0f);

    stack->PopAll();
    Hooks();
    EXPECT_TRUE(stack->HandleMessage(AppMessage{})) << "true even with nobody to hand it to";
    stack->UpdateTick();
    EXPECT_EQ(Hooks(), Journal{});
}

TEST_F(StateStackTest, DestructionPopsWhatIsLeftAndUnregistersTheStateEvents)
{
    Journal posted;
    listener.hook = [&](const Event& e) { posted.push_back(Posted(queue, e)); };
    stack->PushState(new JournalState("A"));
    stack->PushState(new JournalState("B"));
    Delivered();
    posted.clear();
    Hooks();
    EXPECT_NE(queue.GetEventId("App.SendStateParam"), 0);

    Journal exited;
    // By the time these events are delivered, the stack has unregistered their names, so the hook
    // keeps the text and looks no name up. Events already queued still arrive after that.
    listener.hook = [&](const Event& e) { exited.push_back(e.text); };
    stack.reset();
    EXPECT_EQ(Hooks(), (Journal{"Exit:B", "Deleted:B", "Uncovered:A", "Exit:A", "Deleted:A"}));
    queue.ProcessEvents();
    EXPECT_EQ(exited, (Journal{"B", "A"}));
    for (const char* name : {"App.StateInitialized", "App.StateExited", "App.StatePushedOnStack",
                             "App.StateRemovedFromStack", "App.SendStateParam"})
        EXPECT_EQ(queue.GetEventId(name), 0) << name;
}

Event StateEvent(const std::string& text, CAppState* object = nullptr)
{
    Event event;
    event.text = text;
    // Apply takes the object from param1 when there is one. Without an object, the text decides.
    event.param1 = PointerParam(object);
    return event;
}

TEST_F(StateStackTest, ApplyMakesNamedStatesWithTheirParameters)
{
    // The space after the comma is dropped, but those around '=' stay, which gives the key "Level
    // " and the value " 2". Money is in both places and the text's 40 replaces the table's 1; Seed
    // is only in the table and stays 9.
    Event event = StateEvent("GSGame(Level = 2, Money=40)");
    event.params["Money"] = "1";
    event.params["Seed"] = "9";
    ASSERT_TRUE(stack->Apply(StateRequest::Change, event));
    CAppState* game = stack->Top();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetName(), "GSGame");
    EXPECT_EQ(game->Params(),
              (CAppState::ParamTable{{"Level ", " 2"}, {"Money", "40"}, {"Seed", "9"}}))
        << "the text's pairs are laid over the event's own table";

    ASSERT_TRUE(stack->Apply(StateRequest::Push, StateEvent("GSMenu")));
    EXPECT_EQ(stack->Top()->GetName(), "GSMenu");
    EXPECT_TRUE(stack->Top()->Params().empty());
    EXPECT_EQ(stack->GetSize(), 2u);
}

TEST_F(StateStackTest, ApplyPrefersTheObjectInParam1)
{
    auto* object = new JournalState("Object");
    ASSERT_TRUE(stack->Apply(StateRequest::Change, StateEvent("GSMenu", object)));
    EXPECT_EQ(stack->Top(), object) << "the text is ignored";

    JournalState overlay("Overlay");
    ASSERT_TRUE(stack->Apply(StateRequest::PushOnStack, StateEvent("", &overlay)));
    EXPECT_EQ(stack->Top(), &overlay);
    // The overlay is a local object, so it must leave the stack before the pop below, which would
    // delete it.
    stack->RemoveStateFromStack(&overlay);

    ASSERT_TRUE(stack->Apply(StateRequest::Push, StateEvent("")));
    EXPECT_EQ(stack->GetSize(), 1u) << "no object and no text pushes nothing";
    // Object is on top by now, and changing to nothing pops it. The same empty event sent as a
    // push, just above, also succeeds but leaves the stack alone.
    ASSERT_TRUE(stack->Apply(StateRequest::Change, StateEvent("")));
    EXPECT_TRUE(stack->IsEmpty()) << "no object and no text changes to nothing: a pop";
}

TEST_F(StateStackTest, UnregisteredStatesAreRefusedWithAWarning)
{
    struct Case
    {
        StateRequest request;
        const char* text;
        const char* line;
    };
    // The whole text is quoted in the warning, parameters included. Names must match exactly: "
    // GSGame" is refused for its leading space although GSGame is registered. "(Level=1)" has an
    // empty name, yet since the text itself is not empty, it is refused and not taken as a pop.
    const Case cases[] = {
        {StateRequest::Change, "GSNowhere(Level=1)",
         "[Warning]VexelApp: Trying to change to unregistered state GSNowhere(Level=1)"},
        {StateRequest::Push, "GSNowhere",
         "[Warning]VexelApp: Trying to push unregistered state GSNowhere"},
        {StateRequest::PushOnStack, " GSGame",
         "[Warning]VexelApp: Trying to push unregistered state  GSGame"},
        {StateRequest::Change, "(Level=1)",
         "[Warning]VexelApp: Trying to change to unregistered state (Level=1)"},
    };
    auto* current = new JournalState("Current");
    stack->PushState(current);
    for (const Case& c : cases)
    {
        // A new capture for each case, so that exactly one warning can be expected.
        LogCapture log;
        EXPECT_FALSE(stack->Apply(c.request, StateEvent(c.text))) << c.text;
        EXPECT_EQ(log.Lines(), std::vector<std::string>{c.line});
        EXPECT_EQ(stack->Top(), current) << "the stack does not change for " << c.text;
        EXPECT_EQ(stack->GetSize(), 1u);
    }
}

TEST(StateSpec, SplitsNameAndParameters)
{
    struct Case
    {
        const char* text;
        const char* name;
        CAppState::ParamTable params;
    };
    // The name ends at the first '(' and the list at the first ')' after it; if either is missing,
    // there are no parameters. In "(,,Level,=,a==b, x =)" the empty pieces and "Level" have no '='
    // and are skipped, "=" gives an empty key and value, "a==b" splits at its first '=' into "a"
    // and "=b", and " x =" loses its leading space. Tabs are kept, and a repeated key takes its
    // last value.
    const Case cases[] = {
        {"GSGame(Level = 2, Money=40)", "GSGame", {{"Level ", " 2"}, {"Money", "40"}}},
        {"GSMenu", "GSMenu", {}},
        {"GSDone(Level=1", "GSDone", {}},
        {"GSDone Level=1)", "GSDone Level=1)", {}},
        {"GSGame()", "GSGame", {}},
        {"GSGame(,,Level,=,a==b, x =)", "GSGame", {{"", ""}, {"a", "=b"}, {"x ", ""}}},
        {"GSGame(a=1)(b=2)", "GSGame", {{"a", "1"}}},
        {"GSGame(a=(1),b=2)", "GSGame", {{"a", "(1"}}},
        {"GSGame)(a=1", "GSGame)", {}},
        {" GSGame (a=1)", " GSGame ", {{"a", "1"}}},
        {"GSGame(a=1,a=2)", "GSGame", {{"a", "2"}}},
        {"GSGame(\ta = 1\t)", "GSGame", {{"\ta ", " 1\t"}}},
        {"(", "", {}},
        {"", "", {}},
    };
    for (const Case& c : cases)
    {
        CAppState::ParamTable params;
        EXPECT_EQ(ParseStateSpec(c.text, params), c.name) << c.text;
        EXPECT_EQ(params, c.params) << c.text;
    }
}

TEST(StateRegistry, RegistersOnceUnlessReplacing)
{
    CStateRegistry registry;
    int made = 0;
    auto first = [&made]
    {
        ++made;
        return new JournalState();
    };
    EXPECT_TRUE(registry.RegisterState("GSTest", first, false));
    // Refused because the name is taken and replacing is off. The first factory stays in place, as
    // the count of 1 confirms below.
    EXPECT_FALSE(registry.RegisterState(
        "GSTest", [] { return nullptr; }, false));
    // An empty factory is refused even with replacing allowed, and leaves no entry behind.
    EXPECT_FALSE(registry.RegisterState("GSEmpty", StateFactory(), true));
    EXPECT_FALSE(registry.IsRegistered("GSEmpty"));

    std::unique_ptr<CAppState> state(registry.CreateState("GSTest"));
    ASSERT_NE(state, nullptr);
    // The factory made a state without a name, so this name comes from CreateState.
    EXPECT_EQ(state->GetName(), "GSTest");
    EXPECT_EQ(made, 1);

    EXPECT_TRUE(registry.RegisterState(
        "GSTest", [] { return nullptr; }, true));
    EXPECT_EQ(registry.CreateState("GSTest"), nullptr) << "a factory that makes nothing";
    EXPECT_EQ(registry.CreateState("GSUnknown"), nullptr);
}

TEST(AppState, CloneCopiesNameAndParametersButNotTheStack)
{
    CEventQueue queue;
    CStateStack stack(&queue);
    auto* original = new JournalState("GSGame");
    original->SetParam("Level", "3");
    stack.PushStateOnStack(original);

    // The original belongs to the stack, but the copy belongs to the caller and has no owner. A
    // copied owner would claim a place on a stack that does not hold the copy.
    std::unique_ptr<CAppState> copy(original->Clone());
    EXPECT_EQ(copy->GetName(), "GSGame");
    EXPECT_EQ(copy->GetParam("Level"), "3");
    EXPECT_EQ(copy->GetParam("Money", "0"), "0");
    EXPECT_EQ(copy->GetOwner(), nullptr);
}
#if defined(KORVEX_ASSERTIONS)
// The second push makes the other stack the owner. When the first stack then pops, the owner no
// longer matches and the assertion stops it before two stacks can delete one state. The test needs
// a build with assertions.
TEST_F(StateStackTest, StateOnTwoStacksIsCaughtBeforeEitherDeletesIt)
{
    EXPECT_DEATH(
        {
            CStateStack second(&queue);
            auto* state = new JournalState("GSGame");
            stack->PushState(state);
            second.PushState(state);
            stack->PopState();
        },
        "assertion failed: state->GetOwner\\(\\) == this");
}
#endif
} // namespace
