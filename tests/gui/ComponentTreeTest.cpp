/*
 * Checks how components form a tree: ownership, removal, hit testing, coordinates, notifications,
 * tab order, capture and modality. Test buttons and panels write the events they get into one
 * shared journal, which is compared as a whole, so the order and number of events matter as much
 * as their kind. A typical test builds a small tree under the fixture's root, clears the journal
 * to drop the set-up events, acts, and compares. Removal takes two steps: RemoveChild marks a
 * component, and FlushRemoved deletes it later.
 */
#include "tests/gui/GuiFixtures.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
class ComponentTreeTest : public testing::Test
{
protected:
    // The caller gets a raw pointer. Adding the button to a component hands over ownership, since
    // a component deletes its children; a detached button has to be added elsewhere or deleted by
    // the test.
    TestButton* Button(const std::string& name, int x = 0, int y = 0, int w = 20, int h = 20)
    {
        return new TestButton(name, &journal, x, y, w, h);
    }

    // Declared before root and so destroyed after it: the buttons deleted along with root hold a
    // pointer to this journal.
    Journal journal;
    CComponent root;
};

TEST_F(ComponentTreeTest, AddChildTwiceLogsOnceAndKeepsOneEntry)
{
    TestButton* a = Button("A");
    CComponent other;
    LogCapture log;
    root.AddChild(a);
    root.AddChild(a);
    other.AddChild(a);
    root.AddChild(nullptr);

    EXPECT_EQ(root.Children().size(), 1u);
    EXPECT_TRUE(other.Children().empty());
    EXPECT_EQ(a->GetParent(), &root);
    // Three of the four calls add nothing, but just two are logged: the repeat on root and the
    // attempt on other. Adding null passes silently.
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Component already has parent!",
                                                     "Component already has parent!"}));
    EXPECT_EQ(journal, Journal{"A:ADDED"});
}

TEST_F(ComponentTreeTest, RemovedChildStaysHiddenUntilFlushThenIsDeleted)
{
    TestPanel* panel = new TestPanel("P", &journal, 0, 0, 100, 100, 0);
    TestButton* inner = Button("I", 10, 10);
    inner->SetId(7);
    panel->AddChild(inner);
    panel->SetId(3);
    root.AddChild(panel);
    journal.clear();
    // The counter is static and carries over from earlier tests, so only its difference means
    // anything.
    const int destroyedBefore = TestButton::destroyed;

    root.RemoveChild(panel);
    root.RemoveChild(panel); // already removed: nothing

    // The mark goes down the whole subtree, parent before child, and the second RemoveChild adds
    // no further events.
    EXPECT_EQ(journal, (Journal{"P:REMOVED", "I:REMOVED"}));
    EXPECT_EQ(root.Children().size(), 1u);
    EXPECT_TRUE(panel->HasFlag(CF_REMOVED));
    EXPECT_TRUE(inner->HasFlag(CF_REMOVED));
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_FALSE(inner->IsEnabled());
    // inner covers (10, 10) to (30, 30) and the panel has no border, so this point would hit inner
    // if the removal did not hide it.
    EXPECT_EQ(root.HitTest({15, 15}, true, true), nullptr);
    EXPECT_EQ(root.FindById(3), nullptr);
    EXPECT_EQ(root.FindById(7), nullptr);
    EXPECT_EQ(TestButton::destroyed, destroyedBefore);

    root.FlushRemoved();
    EXPECT_TRUE(root.Children().empty());
    // Panels count in this counter too: the 2 are panel and inner.
    EXPECT_EQ(TestButton::destroyed, destroyedBefore + 2);
}

TEST_F(ComponentTreeTest, DestroyingAComponentDeletesItsSubtree)
{
    const int destroyedBefore = TestButton::destroyed;
    {
        CComponent parent;
        TestPanel* panel = new TestPanel("P", &journal, 0, 0, 50, 50, 0);
        panel->AddChild(Button("A"));
        panel->AddChild(Button("B"));
        parent.AddChild(panel);
    }
    // Leaving the block destroys parent, which takes the panel, A and B with it. parent is a plain
    // CComponent and is not counted, hence 3.
    EXPECT_EQ(TestButton::destroyed, destroyedBefore + 3);
}

TEST_F(ComponentTreeTest, DetachGivesTheChildBackAndAllowsAddingItElsewhere)
{
    TestButton* a = Button("A");
    TestButton* b = Button("B");
    root.AddChild(a);
    root.AddChild(b);
    // Makes a modal so that the detach below has something to clear; otherwise root would go on
    // pointing at a component it no longer owns.
    root.SetModal(a);
    journal.clear();

    root.DetachChild(a);
    root.DetachChild(a); // no longer a child
    EXPECT_EQ(journal, Journal{"A:DETACHED"});
    EXPECT_EQ(a->GetParent(), nullptr);
    EXPECT_EQ(root.GetModal(), nullptr);

    TestButton* removed = Button("R");
    root.AddChild(removed);
    root.RemoveChild(removed);
    journal.clear();
    const int destroyedBefore = TestButton::destroyed;
    root.DetachAllChildren();
    EXPECT_TRUE(journal.empty()); // no events
    EXPECT_EQ(b->GetParent(), nullptr);
    // A removed child stays for FlushRemoved to delete.
    EXPECT_EQ(root.Children(), (std::list<CComponent*>{removed}));
    root.FlushRemoved();
    EXPECT_TRUE(root.Children().empty());
    // Only the removed button was deleted. a and b were detached, so they outlive the flush and
    // belong to the test until other takes them.
    EXPECT_EQ(TestButton::destroyed, destroyedBefore + 1);

    CComponent other;
    LogCapture log;
    other.AddChild(a);
    other.AddChild(b);
    EXPECT_EQ(other.Children().size(), 2u);
    // An empty log shows that detaching reset the parent of both buttons; with a parent left,
    // AddChild would have logged and refused them.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ComponentTreeTest, DeletingAChildDirectlyTakesItOutOfTheTree)
{
    TestButton* a = Button("A");
    root.AddChild(a);
    root.SetCapture(a);
    root.SetModal(a);
    // root refers to the button as child, as capture and as modal component. Deleting it without
    // RemoveChild has to clear all three, or root would keep dangling pointers.
    delete a;
    EXPECT_TRUE(root.Children().empty());
    EXPECT_EQ(root.GetCapture(), nullptr);
    EXPECT_EQ(root.GetModal(), nullptr);
}

TEST_F(ComponentTreeTest, NullAndForeignComponentsAreIgnored)
{
    TestButton* a = Button("A");
    root.AddChild(a);
    CComponent stranger;
    root.RemoveChild(nullptr);
    root.RemoveChild(&stranger);
    root.DetachChild(nullptr);
    root.DetachChild(&stranger);
    root.SetCapture(nullptr);
    root.StartDrag(nullptr, {0, 0});
    root.StartDrag(&stranger, {0, 0});
    EXPECT_FALSE(root.HandleEvent(nullptr));
    // A current component outside the tree counts as no position at all, so the search starts at
    // the first tab stop.
    EXPECT_EQ(root.NextTabStop(&stranger, false), a);
    // Without a root there is nowhere to search and the current component comes back; without a
    // current component the answer is null.
    EXPECT_EQ(CComponent::FindInDirection(nullptr, a, GUI_KEY_UP), a);
    EXPECT_EQ(CComponent::FindInDirection(&root, nullptr, GUI_KEY_UP), nullptr);

    // A component on its way out takes no capture, modal role or drag.
    root.RemoveChild(a);
    root.SetCapture(a);
    root.SetModal(a);
    root.StartDrag(a, {0, 0});
    EXPECT_EQ(root.GetCapture(), nullptr);
    EXPECT_EQ(root.GetModal(), nullptr);
    EXPECT_EQ(root.GetDragged(), nullptr);
    root.FlushRemoved();
    EXPECT_TRUE(root.Children().empty());
}

TEST_F(ComponentTreeTest, HitTestPicksTheTopmostAndDescendsThroughClientOrigins)
{
    TestPanel* panel = new TestPanel("P", &journal, 10, 10, 100, 100, 5);
    TestButton* under = Button("under", 0, 0, 50, 50);
    TestButton* over = Button("over", 0, 0, 30, 30);
    panel->AddChild(under);
    panel->AddChild(over);
    root.AddChild(panel);
    TestButton* glass = Button("glass", 0, 0, 200, 200);
    // ModifyFlags sets the flags in its first argument and clears those in its second. glass lies
    // on top of everything, but this flag lets hits pass through it.
    glass->ModifyFlags(CF_NOHIT, 0);
    root.AddChild(glass);

    // (20, 20) in the root lies at (5, 5) of the panel's client area.
    EXPECT_EQ(root.HitTest({20, 20}, true, true), over);
    // With the second argument false the search stops at root's own children and gives the panel.
    // With the third false CF_NOHIT is disregarded, so glass is hit on the next line.
    EXPECT_EQ(root.HitTest({20, 20}, false, true), panel);
    EXPECT_EQ(root.HitTest({20, 20}, true, false), glass);
    // (55, 55) is (40, 40) in the panel's client area: outside over, which ends at 30, but inside
    // under, which ends at 50.
    EXPECT_EQ(root.HitTest({55, 55}, true, true), under);
    EXPECT_EQ(root.HitTest({100, 100}, true, true), panel); // no child there
    over->Show(false);
    EXPECT_EQ(root.HitTest({20, 20}, true, true), under);
    EXPECT_EQ(root.HitTest({300, 300}, true, true), nullptr);
}

TEST_F(ComponentTreeTest, CoordinateChainsAreInverseOfEachOther)
{
    TestPanel* outer = new TestPanel("O", &journal, 100, 50, 200, 200, 4);
    TestPanel* inner = new TestPanel("I", &journal, 10, 20, 100, 100, 3);
    TestButton* leaf = Button("L", 7, 9);
    root.AddChild(outer);
    outer->AddChild(inner);
    inner->AddChild(leaf);

    GUIPoint point{150, 100};
    root.RootToLocal(point, leaf);
    // 150 - 100 - 4 - 10 - 3 - 7, 100 - 50 - 4 - 20 - 3 - 9
    EXPECT_EQ(point.x, 26);
    EXPECT_EQ(point.y, 14);
    root.LocalPointToRoot(point, leaf);
    EXPECT_EQ(point.x, 150);
    EXPECT_EQ(point.y, 100);

    GUIPoint client{150, 100};
    // Ends at inner's client area and so leaves out leaf's own offset of (7, 9): the result is
    // (33, 23), against (26, 14) for leaf.
    root.RootToClient(client, inner);
    EXPECT_EQ(client.x, 150 - 100 - 4 - 10 - 3);
    EXPECT_EQ(client.y, 100 - 50 - 4 - 20 - 3);

    GUIRect rect{0, 0, 20, 20};
    root.LocalRectToRoot(rect, leaf);
    // leaf's corner in the root is 100 + 4 + 10 + 3 + 7 = 124 across and 50 + 4 + 20 + 3 + 9 = 86
    // down; the size of 20 is added for right and bottom.
    EXPECT_EQ(rect.left, 124);
    EXPECT_EQ(rect.top, 86);
    EXPECT_EQ(rect.right, 144);
    EXPECT_EQ(rect.bottom, 106);
}

TEST_F(ComponentTreeTest, FindByIdIsDepthFirstInListOrder)
{
    TestPanel* panel = new TestPanel("P", &journal, 0, 0, 10, 10, 0);
    TestButton* deep = Button("deep");
    TestButton* later = Button("later");
    deep->SetId(5);
    later->SetId(5);
    panel->AddChild(deep);
    root.AddChild(panel);
    root.AddChild(later);
    // Both buttons have id 5. The search goes down into the panel before it moves on to later, so
    // the deeper button wins.
    EXPECT_EQ(root.FindById(5), deep);
    EXPECT_EQ(root.FindById(6), nullptr);
}

TEST_F(ComponentTreeTest, BroadcastReachesEachComponentBeforeItsChildren)
{
    TestPanel* panel = new TestPanel("P", &journal, 0, 0, 10, 10, 0);
    panel->AddChild(Button("A"));
    root.AddChild(panel);
    root.AddChild(Button("B"));
    journal.clear();

    GUIEvent event = MakeEvent(GE_ROOT_RESIZED, 800, 600);
    root.BroadcastEvent(&event);
    EXPECT_EQ(journal, (Journal{"P:RESIZED(800,600)", "A:RESIZED(800,600)", "B:RESIZED(800,600)"}));
}

TEST_F(ComponentTreeTest, ChildDetachedAndDeletedDuringBroadcastIsSkipped)
{
    TestButton* first = Button("first");
    TestButton* second = Button("second");
    root.AddChild(first);
    root.AddChild(second);
    // Runs while root is still handing out the event. second is deleted before its turn, so the
    // broadcast must notice that and not follow a pointer it picked up earlier.
    first->hook = [&](GUIEvent& event)
    {
        if (event.type == GE_SHOW)
        {
            root.DetachChild(second);
            delete second;
        }
        return true;
    };
    journal.clear();
    GUIEvent event = MakeEvent(GE_SHOW);
    root.BroadcastEvent(&event);
    // "second:SHOW" is absent, and the first entry precedes the detach because a button writes
    // down an event before it calls its hook.
    EXPECT_EQ(journal, (Journal{"first:SHOW", "second:DETACHED"}));
}

TEST_F(ComponentTreeTest, RemoveAndToggleChildrenByVisibility)
{
    TestButton* shown = Button("shown");
    TestButton* hidden = Button("hidden");
    root.AddChild(shown);
    root.AddChild(hidden);
    hidden->Show(false);

    root.ToggleChildren();
    EXPECT_FALSE(shown->IsVisible());
    EXPECT_TRUE(hidden->IsVisible());

    // After the toggle it is shown that is invisible. The argument true therefore selects the
    // invisible children, and false below takes the visible one that is left.
    root.RemoveChildren(true);
    EXPECT_TRUE(shown->HasFlag(CF_REMOVED));
    EXPECT_FALSE(hidden->HasFlag(CF_REMOVED));
    root.RemoveChildren(false);
    EXPECT_TRUE(hidden->HasFlag(CF_REMOVED));
    root.FlushRemoved();
    EXPECT_TRUE(root.Children().empty());
}

TEST_F(ComponentTreeTest, MoveToLetsTheComponentRefuseOrPlacesIt)
{
    TestButton* free = Button("free");
    TestButton* stubborn = Button("stubborn", 1, 2);
    // A button's answer says whether it dealt with the event itself. With false, MoveTo goes on to
    // set the position; stubborn keeps the default answer and stays at x = 1.
    free->answer = false;
    root.AddChild(free);
    root.AddChild(stubborn);
    journal.clear();

    free->MoveTo(30, 40);
    stubborn->MoveTo(30, 40);
    EXPECT_EQ(journal, (Journal{"free:MOVETO(30,40)", "stubborn:MOVETO(30,40)"}));
    EXPECT_EQ(free->GetX(), 30);
    EXPECT_EQ(free->GetY(), 40);
    EXPECT_EQ(stubborn->GetX(), 1);
}

// Listener list ------------------------------------------------------------

class RecordingListener : public CComponentListener
{
public:
    RecordingListener(std::string listenerName, Journal* sharedJournal)
        : name(std::move(listenerName)), journal(sharedJournal)
    {
    }
    // The entry is written before the hook runs, so whatever a hook triggers appears after the
    // notification that caused it. Codes appear in decimal: 0x300 becomes 768.
    bool OnNotify(const ComponentNotification& notification) override
    {
        journal->push_back(name + "(" + std::to_string(notification.code) + ")");
        if (hook)
            hook(notification);
        return answer;
    }

    std::string name;
    // Not owned; the journal has to outlive the listener.
    Journal* journal;
    bool answer = false;
    std::function<void(const ComponentNotification&)> hook;
};

class ListenerListTest : public ComponentTreeTest
{
protected:
    // d is left out on purpose of the initial list: tests add it while a delivery is running or to
    // another component.
    ListenerListTest()
    {
        for (RecordingListener* l : {&a, &b, &c})
            root.AddListener(l);
    }

    // Sends a notification with root itself as the sender and tells whether a listener answered
    // true.
    bool Fire(int code) { return root.FireNotification(&root, 0, code, 0, 0, 0, 0); }

    RecordingListener a{"A", &journal};
    RecordingListener b{"B", &journal};
    RecordingListener c{"C", &journal};
    RecordingListener d{"D", &journal};
};

TEST_F(ListenerListTest, SelfRemovalWaitsForTheEndOfTheDelivery)
{
    a.hook = [&](const ComponentNotification&)
    {
        root.RemoveListener(&a);
        // The list still has three entries during the delivery. Taking the entry out at once would
        // pull it from under the loop that is walking the list.
        EXPECT_EQ(root.Listeners().size(), 3u);
    };
    Fire(1);
    EXPECT_EQ(journal, (Journal{"A(1)", "B(1)", "C(1)"}));
    EXPECT_EQ(root.Listeners(), (std::list<CComponentListener*>{&b, &c}));
}

TEST_F(ListenerListTest, ChangesDuringDeliveryTakeEffectAfterwards)
{
    a.hook = [&](const ComponentNotification&)
    {
        root.AddListener(&d);
        root.RemoveListener(&c); // c hears nothing more of this delivery
        root.AddListener(&a);    // already there: nothing
    };
    b.answer = true;
    EXPECT_TRUE(Fire(1));
    EXPECT_EQ(journal, (Journal{"A(1)", "B(1)"}));
    // c is gone, d has been put at the end, and the second AddListener for a made no double entry.
    EXPECT_EQ(root.Listeners(), (std::list<CComponentListener*>{&a, &b, &d}));

    a.hook = nullptr;
    b.answer = false;
    journal.clear();
    EXPECT_FALSE(Fire(2));
    EXPECT_EQ(journal, (Journal{"A(2)", "B(2)", "D(2)"}));
}

TEST_F(ListenerListTest, RemoveAllDuringDeliveryStopsIt)
{
    // c would be next in line and must hear nothing, although the delivery had already begun when
    // the list was cleared.
    b.hook = [&](const ComponentNotification&) { root.RemoveAllListeners(); };
    Fire(1);
    EXPECT_EQ(journal, (Journal{"A(1)", "B(1)"}));
    EXPECT_TRUE(root.Listeners().empty());
}

TEST_F(ListenerListTest, NestedDeliveryKeepsTheOuterOneIntact)
{
    a.hook = [&](const ComponentNotification& n)
    {
        // The check on the code ends the recursion: a also hears the inner notification 2 and
        // would otherwise fire again without end.
        if (n.code == 1)
        {
            root.RemoveListener(&b);
            Fire(2);
        }
    };
    Fire(1);
    // The inner delivery runs to its end before the outer one goes on with c. b is passed over in
    // both, although its entry can't leave the list until the outer delivery is done.
    EXPECT_EQ(journal, (Journal{"A(1)", "A(2)", "C(2)", "C(1)"}));
    EXPECT_EQ(root.Listeners(), (std::list<CComponentListener*>{&a, &c}));
}

TEST_F(ListenerListTest, SendNotificationReachesRootThenHandlersThenSenderListeners)
{
    TestButton* sender = Button("S");
    sender->SetId(9);
    root.AddChild(sender);
    sender->AddListener(&d);
    sender->AddNotificationHandler(0x300,
                                   [&](const ComponentNotification& n)
                                   {
                                       journal.push_back("handler(" + std::to_string(n.senderId) +
                                                         "," + std::to_string(n.value1) + ")");
                                   });
    sender->AddNotificationHandler(0x301, [&](const ComponentNotification&)
                                   { journal.push_back("wrong handler"); });

    root.SendNotification(sender, 9, 0x300, 42, 0, 0, 0);
    // The code 0x300 is 768. root's listeners come first, then the sender's handler for exactly
    // this code, then the sender's own listener d. The handler for 0x301 stays silent.
    EXPECT_EQ(journal,
              (Journal{"S:ADDED", "A(768)", "B(768)", "C(768)", "handler(9,42)", "D(768)"}));

    journal.clear();
    // A null sender just has to be survived; what it leaves in the journal is thrown away below.
    root.SendNotification(nullptr, 0, 0x300, 0, 0, 0, 0);
    root.RemoveChild(sender); // drops the sender's listeners too
    journal.clear();
    // Once the sender is marked as removed, the notification reaches nobody, not even root's
    // listeners.
    root.SendNotification(sender, 9, 0x300, 0, 0, 0, 0);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(sender->Listeners().empty());
}

// Navigation ---------------------------------------------------------------

TEST_F(ComponentTreeTest, NextTabStopSkipsHiddenAndDisabledAndWraps)
{
    TestButton* a = Button("A");
    TestButton* b = Button("B");
    TestButton* c = Button("C");
    TestButton* d = Button("D");
    for (TestButton* button : {a, b, c, d})
        root.AddChild(button);
    b->Show(false);
    d->ModifyFlags(CF_DISABLED, 0);

    struct Case
    {
        CComponent* current;
        bool backwards;
        CComponent* expected;
    };
    // b is hidden and d disabled, so only a and c are stops. Forwards from c passes d and wraps to
    // a; backwards from a wraps past d to c. Null starts at the first stop.
    const Case cases[] = {
        {a, false, c}, {c, false, a}, {a, true, c}, {c, true, a}, {nullptr, false, a},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(root.NextTabStop(cases[i].current, cases[i].backwards), cases[i].expected)
            << "case " << i;

    // Takes the tab stop flag away from c, which leaves a as its own successor.
    c->ModifyFlags(0, CF_TABSTOP);
    EXPECT_EQ(root.NextTabStop(a, false), a); // the only one left
}

TEST_F(ComponentTreeTest, NextTabStopWalksIntoContainers)
{
    TestButton* a = Button("A");
    TestPanel* panel = new TestPanel("P", &journal, 0, 0, 100, 100, 0);
    TestButton* x = Button("X");
    TestButton* y = Button("Y");
    TestButton* c = Button("C");
    root.AddChild(a);
    root.AddChild(panel);
    panel->AddChild(x);
    panel->AddChild(y);
    root.AddChild(c);

    // The order is A, X, Y, C. The panel is only walked through and is never itself the answer
    // here.
    EXPECT_EQ(root.NextTabStop(a, false), x);
    EXPECT_EQ(root.NextTabStop(x, false), y);
    EXPECT_EQ(root.NextTabStop(y, false), c);
    EXPECT_EQ(root.NextTabStop(a, true), c);
    // Going backwards enters the container at its far end, so y comes before x.
    EXPECT_EQ(root.NextTabStop(c, true), y);
    EXPECT_EQ(panel->NextTabStop(y, false), x); // wraps inside the container

    panel->ModifyFlags(CF_DISABLED, 0); // a disabled container is passed over
    EXPECT_EQ(root.NextTabStop(a, false), c);
}

TEST_F(ComponentTreeTest, FindInDirectionTakesTheNearestWithin45Degrees)
{
    // Centres: current (100, 100); steep at 50 degrees, 60 px away; flat at
    // 30 degrees, 100 px away (y counts upwards for the angles).
    TestButton* current = Button("current", 90, 90);
    TestButton* steep = Button("steep", 129, 44);
    TestButton* flat = Button("flat", 177, 40);
    TestButton* far = Button("far", 490, 90); // 400 px: beyond the search radius
    for (TestButton* button : {current, steep, flat, far})
        root.AddChild(button);

    struct Case
    {
        int key;
        CComponent* expected;
    };
    // To the right, steep is nearer but 50 degrees off the axis, so flat at 30 degrees wins.
    // Upwards, steep is 40 degrees off and flat 60. To the left and below there is nothing, and
    // the current component comes back.
    const Case cases[] = {
        {GUI_KEY_RIGHT, flat},
        {GUI_KEY_UP, steep},
        {GUI_KEY_LEFT, current},
        {GUI_KEY_DOWN, current},
    };
    for (const Case& test : cases)
        EXPECT_EQ(CComponent::FindInDirection(&root, current, test.key), test.expected) << test.key;

    // With flat out of the way nothing qualifies to the right: steep is outside the 45 degrees and
    // far is out of reach, even though it lies exactly on the axis.
    flat->ModifyFlags(CF_DISABLED, 0);
    EXPECT_EQ(CComponent::FindInDirection(&root, current, GUI_KEY_RIGHT), current);
}

TEST_F(ComponentTreeTest, FindInDirectionLooksInsideContainers)
{
    TestButton* current = Button("current", 0, 0);
    // The border of 10 moves the client origin to (110, 10). From current to inside that makes 110
    // across and 10 down, about 5 degrees off the axis.
    TestPanel* panel = new TestPanel("P", &journal, 100, 0, 100, 100, 10);
    TestButton* inside = Button("inside", 0, 0);
    root.AddChild(current);
    root.AddChild(panel);
    panel->AddChild(inside);
    // inside's centre lies at (120, 20), current's at (10, 10).
    EXPECT_EQ(CComponent::FindInDirection(&root, current, GUI_KEY_RIGHT), inside);
    EXPECT_EQ(CComponent::FindInDirection(&root, inside, GUI_KEY_LEFT), current);
}

TEST_F(ComponentTreeTest, CaptureChangesAreAnnouncedToBothSides)
{
    TestButton* a = Button("A");
    TestButton* b = Button("B");
    root.AddChild(a);
    root.AddChild(b);
    journal.clear();

    a->SetCapture(a); // asked of any component, kept by the root
    root.SetCapture(b);
    root.SetCapture(b);
    EXPECT_EQ(root.GetCapture(), b);
    root.ReleaseCapture();
    root.ReleaseCapture();
    EXPECT_EQ(root.GetCapture(), nullptr);
    // The name in brackets is the other side, "-" for none. The old holder hears first. Setting b
    // again brings a second gain but no loss, and the second release brings nothing.
    EXPECT_EQ(journal, (Journal{"A:CAPTUREGAINED(-)", "A:CAPTURELOST(B)", "B:CAPTUREGAINED(A)",
                                "B:CAPTUREGAINED(B)", "B:CAPTURELOST(-)"}));
}

TEST_F(ComponentTreeTest, RemovingACapturedComponentReleasesTheCapture)
{
    TestPanel* panel = new TestPanel("P", &journal, 0, 0, 100, 100, 0);
    TestButton* inner = Button("I");
    root.AddChild(panel);
    panel->AddChild(inner);
    // Capture and drag belong to the button, yet it is the panel that gets removed: the clean-up
    // has to look at the whole subtree and not just at the removed component.
    root.SetCapture(inner);
    root.StartDrag(inner, {0, 0});
    journal.clear();

    root.RemoveChild(panel);
    EXPECT_EQ(root.GetCapture(), nullptr);
    EXPECT_EQ(root.GetDragged(), nullptr);
    // The button hears of the lost capture before its own removal. The end of the drag leaves no
    // entry.
    EXPECT_EQ(journal, (Journal{"P:REMOVED", "I:CAPTURELOST(-)", "I:REMOVED"}));
}

TEST_F(ComponentTreeTest, ModalBlocksEverythingOutsideItsSubtreeAndOwners)
{
    TestPanel* dialog = new TestPanel("D", &journal, 0, 0, 100, 100, 0);
    TestButton* inDialog = Button("in");
    TestButton* popup = Button("popup");
    TestButton* outside = Button("out");
    root.AddChild(dialog);
    dialog->AddChild(inDialog);
    root.AddChild(popup);
    root.AddChild(outside);
    // popup lies outside the dialog in the tree, but its owner lies inside. That link alone keeps
    // it usable while the dialog is modal.
    popup->SetOwner(inDialog);

    EXPECT_FALSE(root.IsBlockedByModal(outside));
    root.SetModal(dialog);
    EXPECT_FALSE(root.IsBlockedByModal(dialog));
    EXPECT_FALSE(root.IsBlockedByModal(inDialog));
    EXPECT_FALSE(root.IsBlockedByModal(popup));
    EXPECT_TRUE(root.IsBlockedByModal(outside));
    // With a modal component set, null counts as outside; without one, nothing is blocked.
    EXPECT_TRUE(root.IsBlockedByModal(nullptr));
    // popup and inDialog now own each other, so a walk along the owners that did not watch for
    // loops would never end.
    inDialog->SetOwner(popup); // a cycle of owners ends
    EXPECT_FALSE(root.IsBlockedByModal(popup));
}
#if defined(KORVEX_ASSERTIONS)
// Making root a child of its own child would close a loop that recursive walks could not leave.
// EXPECT_DEATH runs the call in a child process and matches its error output as a regular
// expression, hence the escaped brackets.
TEST_F(ComponentTreeTest, AddingAnAncestorAsAChildIsCaught)
{
    TestButton* a = Button("A");
    root.AddChild(a);
    EXPECT_DEATH(a->AddChild(&root), "assertion failed: !child->Encloses\\(this\\)");
}
#endif
} // namespace
