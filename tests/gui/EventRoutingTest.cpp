/*
 * Tests how the displayer routes events through its tree: by mouse position, capture, modality and
 * dragging, and by keyboard focus. Events go straight into HandleEvent; the components note each
 * one in the coordinates they received, and the tests compare that journal and the returned value.
 * Scene gives the mouse tests a panel with a button in it, while FocusTest sets up two buttons, an
 * input device for the shift key and a listener. Removal has two stages that several tests rely
 * on: a removed component stops receiving events at once but is deleted only by a later
 * UpdateTree.
 */
#include "tests/gui/GuiFixtures.h"

#include "platform/KeyCodes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// A panel at (100, 100), 100 x 100, with a 10-pixel border; a button at
// (5, 5) of its client area, 20 x 20. So the panel's client area starts at
// (110, 110) on the screen and the button covers (115, 115) to (135, 135).
struct Scene
{
    Scene()
    {
        gui.SetRootSize(640, 480);
        panel = new TestPanel("P", &journal, 100, 100, 100, 100, 10);
        button = new TestButton("B", &journal, 5, 5, 20, 20);
        gui.AddChild(panel);
        panel->AddChild(button);
        // Whatever building the tree noted is dropped, so expectations start with the test's own
        // events.
        journal.clear();
    }

    // Takes the event by value so that a temporary can be passed while HandleEvent still gets an
    // address.
    bool Send(GUIEvent event) { return gui.HandleEvent(&event); }
    bool Move(int x, int y, std::uint32_t buttons = 0)
    {
        return Send(MakeEvent(GE_MOUSE_MOVE, x, y, buttons));
    }

    Journal journal; // outlives the tree: components note their removal
    CComponentDisplayer gui;
    TestPanel* panel = nullptr;
    TestButton* button = nullptr;
};

class EventRoutingTest : public testing::Test, public Scene
{
};

TEST(EventRouting, MouseEventsReachTheComponentInClientOrOwnCoordinates)
{
    struct Case
    {
        std::uint32_t type;
        int x, y;
        bool handled;
        Journal expected;
    };
    // (150, 150) less the client corner (110, 110) gives (40, 40). A point on the border arrives
    // as the NC form in the panel's own coordinates: (105, 195) less (100, 100) is (5, 95). A
    // wheel event on the border reaches nobody. (134, 134) is the button's last pixel, (19, 19).
    // An NC event sent from outside is not routed. The result is true only where the button, which
    // answers true, was reached.
    const Case cases[] = {
        {GE_MOUSE_MOVE, 150, 150, false, {"P:MOVE(40,40)"}},
        {GE_MOUSE_MOVE, 105, 105, false, {"P:NCMOVE(5,5)"}},
        {GE_MOUSE_MOVE, 120, 120, true, {"P:MOVE(10,10)", "B:MOVE(5,5)"}},
        {GE_MOUSE_WHEEL, 105, 105, false, {}},
        {GE_MOUSE_WHEEL, 120, 120, true, {"P:WHEEL(10,10)", "B:WHEEL(5,5)"}},
        {GE_BUTTON1_DOWN, 105, 195, false, {"P:NCB1DOWN(5,95)"}},
        {GE_BUTTON1_UP, 195, 150, false, {"P:NCB1UP(95,50)"}},
        {GE_BUTTON2_DOWN, 150, 105, false, {"P:NCB2DOWN(50,5)"}},
        {GE_BUTTON2_UP, 134, 134, true, {"P:B2UP(24,24)", "B:B2UP(19,19)"}},
        {GE_NC_MOUSE_MOVE, 150, 150, false, {}},
        {GE_MOUSE_MOVE, 300, 300, false, {}},
    };
    for (const Case& test : cases)
    {
        // A new scene for each case, since a remembered hover or button state would add entries
        // such as LEAVE to the next one.
        Scene scene;
        EXPECT_EQ(scene.Send(MakeEvent(test.type, test.x, test.y)), test.handled)
            << EventName(test.type) << " at " << test.x << "," << test.y;
        EXPECT_EQ(scene.journal, test.expected)
            << EventName(test.type) << " at " << test.x << "," << test.y;
    }
}

TEST_F(EventRoutingTest, ButtonTransitionsAreDerivedFromSuccessiveMoves)
{
    // The last argument is a bit mask, 1 for the first button and 2 for the second. Going from 1
    // to 3 adds only bit 2 and so yields only B2DOWN; going from 3 to 0 yields both releases, the
    // first button's before the second's. Transitions come before the move that revealed them.
    Move(150, 150, 0);
    Move(150, 150, 1);
    Move(150, 150, 3);
    Move(150, 150, 0);
    EXPECT_EQ(journal, (Journal{"P:MOVE(40,40)",                    //
                                "P:B1DOWN(40,40)", "P:MOVE(40,40)", //
                                "P:B2DOWN(40,40)", "P:MOVE(40,40)", //
                                "P:B1UP(40,40)", "P:B2UP(40,40)", "P:MOVE(40,40)"}));
}

TEST_F(EventRoutingTest, LeavingAComponentTellsItAndItsHoveredChild)
{
    Move(120, 120);
    EXPECT_TRUE(panel->IsHovered());
    EXPECT_TRUE(button->IsHovered());
    Move(150, 150); // still over the panel, off the button
    EXPECT_FALSE(button->IsHovered());
    Move(120, 120);
    journal.clear();

    // Each level remembers its own hovered child: the root the panel, the panel the button.
    // Leaving the panel must clear both, and the panel is told before its child.
    Move(300, 300);
    EXPECT_EQ(journal, (Journal{"P:LEAVE", "B:LEAVE"}));
    EXPECT_FALSE(panel->IsHovered());
    EXPECT_EQ(gui.GetHovered(), nullptr);
    EXPECT_EQ(panel->GetHovered(), nullptr);
}

TEST_F(EventRoutingTest, CaptureTakesEveryMouseEventInItsOwnCoordinates)
{
    gui.SetCapture(button);
    // The button starts at (115, 115), so the screen corner reaches it as (-115, -115). The panel
    // hears nothing while the capture lasts. ENTER and LEAVE still depend on whether the pointer
    // is really over the button.
    EXPECT_TRUE(Move(0, 0));
    EXPECT_TRUE(Move(120, 120));
    EXPECT_TRUE(Move(0, 0));
    EXPECT_FALSE(Send(MakeKey(GE_KEY_DOWN, DIK_A))); // keys are not captured
    gui.ReleaseCapture();
    EXPECT_EQ(journal,
              (Journal{"B:CAPTUREGAINED(-)", "B:MOVE(-115,-115)", "B:ENTER(5,5)", "B:MOVE(5,5)",
                       "B:LEAVE", "B:MOVE(-115,-115)", "B:CAPTURELOST(-)"}));
}

TEST_F(EventRoutingTest, ModalComponentBlocksTheRest)
{
    TestButton* dialog = new TestButton("D", &journal, 300, 300, 50, 50);
    gui.AddChild(dialog);
    gui.SetModal(dialog);
    journal.clear();

    // This point lies on the panel, which would normally note a move; with a modal dialog nothing
    // is noted and the event stays unhandled.
    EXPECT_FALSE(Move(150, 150));
    EXPECT_TRUE(Move(310, 310));
    EXPECT_EQ(journal, Journal{"D:MOVE(10,10)"});
}

TEST_F(EventRoutingTest, DragMovesTheComponentUntilTheButtonsAreReleased)
{
    gui.StartDrag(panel, {50, 50});
    EXPECT_TRUE(panel->HasFlag(CF_DRAGGING));
    // The grab point is subtracted from the pointer: 170 - 50 = 120 and 160 - 50 = 110. The later
    // move without buttons only ends the drag, so the journal holds a single MOVETO.
    EXPECT_TRUE(Move(170, 160, 1));
    EXPECT_EQ(panel->GetX(), 120);
    EXPECT_EQ(panel->GetY(), 110);
    EXPECT_TRUE(Send(MakeKey(GE_KEY_DOWN, DIK_A))); // swallowed while dragging
    EXPECT_TRUE(Move(170, 160, 0));
    EXPECT_FALSE(panel->HasFlag(CF_DRAGGING));
    EXPECT_EQ(gui.GetDragged(), nullptr);
    EXPECT_EQ(journal, Journal{"P:MOVETO(120,110)"});
}

TEST_F(EventRoutingTest, DragGrabPointShiftsWhereTheComponentRefusesToFollow)
{
    // Handles MOVE_TO itself, so the panel can end up somewhere other than where the drag asked.
    panel->hook = [this](GUIEvent& event)
    {
        if (event.type != GE_MOVE_TO)
            return false;
        panel->SetPosition(std::min(event.x, 130), event.y); // a wall at x = 130
        return true;
    };
    gui.StartDrag(panel, {50, 50});
    // The pointer asks for 250 - 50 = 200, but the wall holds the panel at 130, so the grab point
    // becomes 250 - 130 = 120. The next move then gives 240 - 120 = 120. With the old grab point
    // it would ask for 190 and the panel would stay at the wall.
    Move(250, 150, 1); // asks for x = 200
    EXPECT_EQ(panel->GetX(), 130);
    Move(240, 150, 1); // ten pixels back: the panel follows at once
    EXPECT_EQ(panel->GetX(), 120);
}

TEST_F(EventRoutingTest, LockedRootSwallowsEverything)
{
    gui.Enable(false);
    // True although no component saw the event: a disabled root claims mouse and keys alike, so
    // nothing behind the GUI gets them.
    EXPECT_TRUE(Move(120, 120));
    EXPECT_TRUE(Send(MakeKey(GE_KEY_DOWN, DIK_TAB)));
    EXPECT_TRUE(journal.empty());
    gui.Enable(true);
    EXPECT_TRUE(Move(120, 120));
}

TEST_F(EventRoutingTest, ComponentRemovingItselfDuringAClickIsDeletedSafely)
{
    button->hook = [this](GUIEvent& event)
    {
        if (event.type == GE_BUTTON1_DOWN)
            panel->RemoveChild(button);
        return true;
    };
    // The counter is static and shared with the other tests, so only its increase says anything.
    const int destroyedBefore = TestButton::destroyed;
    Move(120, 120, 0);
    journal.clear();

    // The button is removed by its own handler while the event is still on its way. It must stay
    // allocated until that call has returned, yet the MOVE that follows the press already goes to
    // the panel alone, and the panel's hover pointer is cleared.
    Move(120, 120, 1);
    EXPECT_EQ(journal, (Journal{"P:B1DOWN(10,10)", "B:B1DOWN(5,5)", "B:REMOVED", "P:MOVE(10,10)"}));
    EXPECT_EQ(panel->GetHovered(), nullptr);

    // The removed button is deleted here, when no handler of its own is running.
    gui.UpdateTree(0);
    EXPECT_EQ(TestButton::destroyed, destroyedBefore + 1);
    EXPECT_TRUE(panel->Children().empty());
    journal.clear();
    Move(120, 120, 0);
    EXPECT_EQ(journal, (Journal{"P:B1UP(10,10)", "P:MOVE(10,10)"}));
}

TEST_F(EventRoutingTest, CloseComponentHidesRemovesAndFreesIt)
{
    button->SetId(44);
    gui.SetFocus(button);
    journal.clear();
    // Closing takes the focus away at once; the component leaves the list of children at the next
    // update. An unknown id, as in the next line, leaves no entry.
    gui.CloseById(44);
    gui.CloseById(45); // no such component
    EXPECT_EQ(journal, (Journal{"B:SHOW", "B:REMOVED", "B:FOCUSLOST"}));
    EXPECT_EQ(gui.GetFocus(), nullptr);
    gui.UpdateTree(1);
    EXPECT_TRUE(panel->Children().empty());
}

TEST_F(EventRoutingTest, UpdateTreeUpdatesSubtreesThenDrainsQueuedEvents)
{
    TestButton* last = new TestButton("C", &journal, 0, 0, 5, 5);
    gui.AddChild(last);
    // The cast gives the list one element type, the common base TestButton.
    for (TestButton* c : {static_cast<TestButton*>(panel), button, last})
        c->noteUpdates = true;
    // Two events are queued but each update takes out only one: the first SHOW comes with
    // UpdateTree(5), the second with UpdateTree(6). It is handled right after its component's
    // update, before the next sibling's turn.
    button->QueueEvent(MakeEvent(GE_SHOW));
    button->QueueEvent(MakeEvent(GE_SHOW));
    journal.clear();

    gui.UpdateTree(5);
    EXPECT_EQ(journal, (Journal{"P.update(5)", "B.update(5)", "B:SHOW", "C.update(5)"}));
    EXPECT_EQ(gui.GetTime(), 5);
    journal.clear();
    gui.UpdateTree(6);
    EXPECT_EQ(journal, (Journal{"P.update(6)", "B.update(6)", "B:SHOW", "C.update(6)"}));
}

// Keyboard and focus ---------------------------------------------------------

class FocusTest : public testing::Test
{
protected:
    // The input device is registered after gui exists, so the displayer picks it up from the
    // registry; the Tab test needs it for the shift key.
    FocusTest()
    {
        gui.SetRootSize(640, 480);
        a = new TestButton("A", &journal, 0, 0, 20, 20);
        c = new TestButton("C", &journal, 100, 0, 20, 20);
        gui.AddChild(a);
        gui.AddChild(c);
        gui.AddListener(&listener);
        GetEnvironment()->SetService("Input", &input);
        journal.clear();
    }
    ~FocusTest() override { GetEnvironment()->RemoveService("Input"); }

    bool Send(GUIEvent event) { return gui.HandleEvent(&event); }

    class NotificationLog : public CComponentListener
    {
    public:
        explicit NotificationLog(Journal* journal) : m_journal(journal) {}
        // value1 carries the other component as a number. It has to be turned back into exactly
        // the CComponent pointer it came from before dynamic_cast may look for a TestButton. Null
        // stays null and is noted as "-". Any code other than NC_FOCUS_GAINED is noted as "lost".
        bool OnNotify(const ComponentNotification& n) override
        {
            auto* sender = dynamic_cast<TestButton*>(n.sender);
            auto* other = dynamic_cast<TestButton*>(reinterpret_cast<CComponent*>(n.value1));
            m_journal->push_back(std::string(n.code == NC_FOCUS_GAINED ? "gained " : "lost ") +
                                 (sender != nullptr ? sender->name : "?") + " other " +
                                 (other != nullptr ? other->name : "-"));
            return false;
        }

    private:
        Journal* m_journal;
    };

    // The order matters at the end: gui is destroyed first, while the journal, the device and the
    // listener it works with still exist.
    Journal journal;
    FakeInput input;
    NotificationLog listener{&journal};
    CComponentDisplayer gui;
    TestButton* a = nullptr;
    TestButton* c = nullptr;
};

TEST_F(FocusTest, SetFocusMovesFlagsEventsAndNotifications)
{
    gui.SetFocus(a);
    // Setting the focus to its present holder leaves no entry. When it moves, the old holder gets
    // its event and notification before the new one does, and each notification names the other
    // side.
    gui.SetFocus(a);
    gui.SetFocus(c);
    EXPECT_EQ(journal, (Journal{"A:FOCUSGAINED", "gained A other -", "A:FOCUSLOST",
                                "lost A other C", "C:FOCUSGAINED", "gained C other A"}));
    EXPECT_FALSE(a->HasFlag(CF_FOCUSED));
    EXPECT_TRUE(c->HasFlag(CF_FOCUSED));
    EXPECT_EQ(gui.GetFocus(), c);

    // Never added to the tree, so the request is refused and the focus stays where it was.
    CComponent stranger;
    gui.SetFocus(&stranger); // not in this tree
    EXPECT_EQ(gui.GetFocus(), c);
}

TEST_F(FocusTest, TabMovesTheFocusForwardsAndWithShiftBackwards)
{
    TestButton* b = new TestButton("B", &journal, 50, 0, 20, 20);
    gui.AddChild(b);
    // A hidden component is no Tab stop, which leaves a and c in the cycle.
    b->Show(false);
    gui.SetFocus(a);
    journal.clear();

    EXPECT_TRUE(Send(MakeKey(GE_KEY_DOWN, GUI_KEY_TAB)));
    EXPECT_EQ(gui.GetFocus(), c);
    EXPECT_TRUE(Send(MakeKey(GE_KEY_DOWN, GUI_KEY_TAB)));
    EXPECT_EQ(gui.GetFocus(), a); // wrapped
    // The shift state is read from the input device, not from the event.
    input.shift = true;
    EXPECT_TRUE(Send(MakeKey(GE_KEY_DOWN, GUI_KEY_TAB)));
    EXPECT_EQ(gui.GetFocus(), c);
    // Tab is key 15; the displayer uses it up, so the focused button never sees it.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "A:KEYDOWN(15)"), 0);
}

TEST_F(FocusTest, TabInsideAContainerCyclesThroughItsStops)
{
    TestPanel* panel = new TestPanel("P", &journal, 0, 100, 100, 100, 0);
    TestButton* x = new TestButton("X", &journal, 0, 0, 10, 10);
    TestButton* y = new TestButton("Y", &journal, 20, 0, 10, 10);
    TestButton* lone = new TestButton("L", &journal, 0, 0, 10, 10);
    TestPanel* single = new TestPanel("S", &journal, 300, 300, 50, 50, 0);
    gui.AddChild(panel);
    panel->AddChild(x);
    panel->AddChild(y);
    gui.AddChild(single);
    single->AddChild(lone);

    // From the panel's last stop the focus wraps to x and does not go on to a or c outside. The
    // lone button has no other stop in its container, so the search moves up to the root and finds
    // a, its first.
    gui.SetFocus(y);
    Send(MakeKey(GE_KEY_DOWN, GUI_KEY_TAB));
    EXPECT_EQ(gui.GetFocus(), x);
    gui.SetFocus(lone); // its container has no other stop: the root decides
    Send(MakeKey(GE_KEY_DOWN, GUI_KEY_TAB));
    EXPECT_EQ(gui.GetFocus(), a);
}

TEST_F(FocusTest, KeysGoToTheFocusAndUnhandledArrowsMoveIt)
{
    gui.SetFocus(a);
    journal.clear();
    EXPECT_TRUE(Send(MakeKey(GE_KEY_DOWN, DIK_A)));
    // From here the button refuses its keys. An unhandled key up is simply reported as unhandled,
    // while an unhandled press of the right arrow moves the focus to c, which lies to the right of
    // a.
    a->answer = false;
    EXPECT_FALSE(Send(MakeKey(GE_KEY_UP, DIK_A)));
    EXPECT_TRUE(Send(MakeKey(GE_KEY_PRESS, GUI_KEY_RIGHT)));
    EXPECT_EQ(gui.GetFocus(), c);
    EXPECT_EQ(journal, (Journal{"A:KEYDOWN(30)", "A:KEYUP(30)", "A:KEYPRESS(205)", "A:FOCUSLOST",
                                "lost A other C", "C:FOCUSGAINED", "gained C other A"}));

    journal.clear();
    c->answer = false;
    EXPECT_FALSE(Send(MakeKey(GE_KEY_PRESS, GUI_KEY_UP))); // nothing above
    EXPECT_EQ(gui.GetFocus(), c);
}

TEST_F(FocusTest, KeysWithoutAReachableFocusReachNothing)
{
    EXPECT_FALSE(Send(MakeKey(GE_KEY_DOWN, GUI_KEY_TAB))); // no focus at all
    EXPECT_EQ(gui.GetFocus(), nullptr);

    gui.SetFocus(a);
    a->ModifyFlags(CF_DISABLED, 0);
    journal.clear();
    EXPECT_TRUE(Send(MakeKey(GE_KEY_DOWN, DIK_A))); // a disabled focus swallows keys
    EXPECT_TRUE(journal.empty());

    TestPanel* panel = new TestPanel("P", &journal, 0, 100, 100, 100, 0);
    TestButton* inner = new TestButton("I", &journal, 0, 0, 10, 10);
    gui.AddChild(panel);
    panel->AddChild(inner);
    gui.SetFocus(inner);
    // The flag is set directly because Show(false) would give up the focus. This way the focus
    // stays on a button whose parent is hidden, and keys then count as unhandled, unlike with a
    // disabled focus, which swallows them.
    panel->ModifyFlags(CF_HIDDEN, 0);
    journal.clear();
    EXPECT_FALSE(Send(MakeKey(GE_KEY_DOWN, DIK_A)));
    EXPECT_TRUE(journal.empty());
}

TEST_F(FocusTest, HidingOrRemovingTheFocusLetsGoOfIt)
{
    gui.SetFocus(a);
    // Hiding the holder passes the focus to the next stop, c. Removing c then leaves none, since a
    // is still hidden.
    a->Show(false);
    EXPECT_EQ(gui.GetFocus(), c);

    gui.RemoveChild(c);
    EXPECT_EQ(gui.GetFocus(), nullptr);

    TestButton* d = new TestButton("D", &journal, 0, 0, 10, 10);
    gui.AddChild(d);
    gui.SetFocus(d);
    // Detaching hands the component back to the caller, who deletes it right away. The displayer
    // must have dropped its focus pointer by then, or the key event below would go to a deleted
    // object.
    gui.DetachChild(d);
    delete d;
    EXPECT_EQ(gui.GetFocus(), nullptr);
    EXPECT_FALSE(Send(MakeKey(GE_KEY_DOWN, DIK_A)));
}
} // namespace
