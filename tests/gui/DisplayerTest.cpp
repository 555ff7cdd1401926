/*
 * Tests the GUI displayer: clipping and drawing order against a recording renderer, the turning of
 * input messages into GUI events, the connection to services in the environment registry, and the
 * default font. Renderer and test components append strings to one journal, so a test sets up,
 * clears the journal, acts, and compares what was noted. A displayer registers itself as "GUI" in
 * a registry shared by the whole process, so tests that use the singleton take that name out again
 * at the end. Children added to a tree are left for the tree to delete.
 */
#include "tests/gui/GuiFixtures.h"

#include "assets/AssetLoader.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Puts x in the upper and y in the lower 16 bits, as mouse messages carry them. Packed(100, 50) is
// 100 * 65536 + 50 = 6553650. Negative values keep their low 16 bits, -5 becoming 0xFFFB, so a
// coordinate survives the trip only between -32768 and 32767. The shift is done unsigned to keep
// it clear of signed overflow.
int Packed(int x, int y)
{
    return static_cast<int>((static_cast<std::uint32_t>(x & 0xFFFF) << 16) |
                            static_cast<std::uint32_t>(y & 0xFFFF));
}

AppMessage Message(int type, int param1, int param2)
{
    AppMessage message;
    message.type = type;
    message.param1 = param1;
    message.param2 = param2;
    return message;
}

class DrawingTest : public testing::Test
{
protected:
    DrawingTest()
    {
        gui.SetRenderer(&renderer);
        gui.SetRootSize(640, 480);
    }

    // Declared first so that it is destroyed last: the renderer and the components in gui hold its
    // address.
    Journal journal;
    RecordingRenderer renderer{&journal};
    CComponentDisplayer gui;
};

TEST_F(DrawingTest, SetClipCutsToTheScreenOrMarksTheClipEmpty)
{
    struct Case
    {
        int x, y, w, h;
        std::string viewport; // empty: none set, the clip is empty
    };
    // The first case loses its 10 columns left of the screen: x goes from -10 to 0 and the width
    // from 30 to 20. In the third, 630 + 20 is cut at 640, leaving 10. A rectangle that ends
    // before the screen, starts at its far edge or has no width leaves an empty clip. In the last
    // case x + w is beyond the largest int, so a wrapped right edge must not pass for a visible
    // one.
    const Case cases[] = {
        {-10, 5, 30, 20, "viewport(0,5,20,20)"},
        {700, 0, 10, 10, ""},
        {630, 470, 20, 20, "viewport(630,470,10,10)"},
        {0, -5, 640, 490, "viewport(0,0,640,480)"},
        {0, 0, 0, 5, ""},
        {-30, 0, 20, 10, ""},
        {0, 480, 10, 10, ""},
        {2147483000, 0, 2000, 10, ""},
    };
    for (const Case& test : cases)
    {
        journal.clear();
        gui.SetClip(test.x, test.y, test.w, test.h);
        // An empty clip sends nothing to the renderer, so IsClipEmpty is the only sign of it.
        const Journal expected = test.viewport.empty() ? Journal{} : Journal{test.viewport};
        EXPECT_EQ(journal, expected) << test.x << "," << test.y << "," << test.w << "," << test.h;
        EXPECT_EQ(gui.IsClipEmpty(), test.viewport.empty()) << test.x << "," << test.y;
    }
}

TEST_F(DrawingTest, WithoutRendererNothingIsDrawn)
{
    TestButton* b = new TestButton("B", &journal, 0, 0, 10, 10);
    gui.AddChild(b);
    gui.SetRenderer(nullptr);
    journal.clear();
    // Setting the origin and drawing must both cope with a null renderer; the clip then counts as
    // empty, although the root has a size.
    gui.SetOrigin(3, 4);
    gui.DrawTree();
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(gui.IsClipEmpty());
}

TEST_F(DrawingTest, ChildrenAreDrawnClippedToTheirParentsClientArea)
{
    // The panel's client area covers (12, 12) to (108, 88) on the screen.
    TestPanel* panel = new TestPanel("P", &journal, 10, 10, 100, 80, 2);
    // In the panel's client area this starts at 12 + 90 = 102 and 12 + 5 = 17 on the screen. The
    // client area ends at 108, so 6 of its 20 columns are left. The hidden button and the one
    // starting at 212 leave no entry at all, not even an origin.
    TestButton* straddling = new TestButton("B", &journal, 90, 5, 20, 10);
    TestButton* hidden = new TestButton("H", &journal, 0, 0, 10, 10);
    TestButton* beyond = new TestButton("O", &journal, 200, 0, 10, 10);
    gui.AddChild(panel);
    panel->AddChild(straddling);
    panel->AddChild(hidden);
    panel->AddChild(beyond);
    hidden->Show(false);
    journal.clear();

    gui.DrawTree();
    // The whole list is compared because the order matters too: frame, then client area, then
    // children, with viewport and origin set again before each part. The last entries show that
    // the full screen is restored once the tree is done.
    EXPECT_EQ(journal,
              (Journal{
                  "viewport(10,10,100,80)", "origin(10,10)",  "P.frame",        //
                  "viewport(12,12,96,76)",  "origin(12,12)",  "P.client",       //
                  "viewport(102,17,6,10)",  "origin(102,17)", "B.frame",        //
                  "viewport(102,17,6,10)",  "origin(102,17)", "B.client",       //
                  "viewport(102,17,6,10)",  "origin(102,17)", "origin(102,17)", // B's children
                  "viewport(12,12,96,76)",  "origin(12,12)",  "origin(12,12)",  // P's children
                  "viewport(0,0,640,480)",  "origin(0,0)",    "origin(0,0)",    // the tree
              }));
}

TEST_F(DrawingTest, RootChildrenPartlyOrWhollyOffScreen)
{
    // Only the viewport is cut to the screen; the origin stays at -10, so the visible part is
    // drawn where it belongs and not shifted right. Unlike a child outside its panel, a root child
    // wholly off the screen still gets its origin set, but neither its frame nor its client area
    // is drawn.
    TestButton* partly = new TestButton("R", &journal, -10, 300, 30, 20);
    TestButton* wholly = new TestButton("X", &journal, 700, 0, 10, 10);
    gui.AddChild(partly);
    gui.AddChild(wholly);
    journal.clear();

    gui.DrawTree();
    EXPECT_EQ(journal, (Journal{
                           "viewport(0,300,20,20)",
                           "origin(-10,300)",
                           "R.frame", //
                           "viewport(0,300,20,20)",
                           "origin(-10,300)",
                           "R.client", //
                           "viewport(0,300,20,20)",
                           "origin(-10,300)",
                           "origin(-10,300)",
                           "origin(700,0)",
                           "origin(700,0)", // X: the clip stays empty
                           "viewport(0,0,640,480)",
                           "origin(0,0)",
                           "origin(0,0)",
                       }));
}

TEST_F(DrawingTest, DrawStateStackRestoresExactly)
{
    // GetDrawState reads the top of the stack without removing it, and the first pop hands the
    // same clip and origin to the renderer.
    gui.PushClipOrigin(5, 6, 70, 80, -3, -4);
    int x = 0, y = 0, w = 0, h = 0, ox = 0, oy = 0;
    gui.GetDrawState(x, y, w, h, ox, oy);
    EXPECT_EQ((std::vector<int>{x, y, w, h, ox, oy}), (std::vector<int>{5, 6, 70, 80, -3, -4}));
    journal.clear();
    gui.PopDrawState();
    gui.PopDrawState(); // empty: nothing
    EXPECT_EQ(journal, (Journal{"viewport(5,6,70,80)", "origin(-3,-4)"}));
    // A marker value: with the stack empty, GetDrawState has to leave its outputs untouched.
    x = 99;
    gui.GetDrawState(x, y, w, h, ox, oy);
    EXPECT_EQ(x, 99);
}

TEST_F(DrawingTest, DrawTreeUpdatesAndFlushesRemovedComponents)
{
    TestButton* b = new TestButton("B", &journal, 0, 0, 10, 10);
    TestButton* gone = new TestButton("G", &journal, 0, 0, 10, 10);
    b->noteUpdates = true;
    gui.AddChild(b);
    gui.AddChild(gone);
    gui.UpdateTree(12);
    gui.RemoveChild(gone);
    journal.clear();
    // Drawing runs the updates again with the last time given, 12, before anything is drawn, which
    // is why the update is the first entry. Afterwards the removed child is gone from the list and
    // one remains.
    gui.DrawTree();
    EXPECT_EQ(journal[0], "B.update(12)");
    EXPECT_EQ(gui.Children().size(), 1u);
}

TEST_F(DrawingTest, NullComponentsDrawNothing)
{
    journal.clear();
    gui.DrawComponent(nullptr);
    gui.DrawChildren(nullptr);
    gui.DrawChildClipped(nullptr, 0, 0, 0, 0, 640, 480);
    gui.CloseComponent(nullptr);
    // The root itself cannot be closed; the call is ignored just like the one with null.
    gui.CloseComponent(&gui);
    EXPECT_TRUE(journal.empty());
}

TEST_F(DrawingTest, RendererLeavingTheRegistryIsForgotten)
{
    // The displayer follows the registry, so it drops its pointer when the service goes and cannot
    // draw with a renderer that may no longer exist.
    GetEnvironment()->SetService("Renderer", &renderer);
    GetEnvironment()->RemoveService("Renderer");
    EXPECT_EQ(gui.GetRenderer(), nullptr);
}

// Input ------------------------------------------------------------------------

class EventSink : public CComponentDisplayer
{
public:
    // Catches what OnInput passes on before it is routed into a tree. The event is copied because
    // the pointer need not outlive the call. OnInput must return true even though this returns
    // false.
    bool HandleEvent(GUIEvent* event) override
    {
        seen.push_back(*event);
        return false;
    }
    std::vector<GUIEvent> seen;
};

TEST(DisplayerInput, InputMessagesBecomeGuiEvents)
{
    struct Case
    {
        int type, param1, param2;
        bool delivered;
        std::uint32_t eventType;
        std::uint32_t buttons;
        int x, y, value;
        std::uint16_t key;
    };
    // Mouse messages carry the packed position in param1 and the buttons in param2; types 3 and 4
    // differ only in the wheel's sign. Key down and key up take the key from the low 16 bits of
    // param1, so 0x1000F gives 15, and the value from param2. A key press takes its key from
    // param2 instead: 0x100C8 gives 200. Types 5 and 0 deliver no event but still count as taken.
    const Case cases[] = {
        {1, Packed(100, 50), 1, true, GE_MOUSE_MOVE, 1, 100, 50, 0, 0},
        {1, Packed(-5, -7), 0, true, GE_MOUSE_MOVE, 0, -5, -7, 0, 0},
        {3, Packed(10, 20), 2, true, GE_MOUSE_WHEEL, 2, 10, 20, -1, 0},
        {4, Packed(10, 20), 0, true, GE_MOUSE_WHEEL, 0, 10, 20, 1, 0},
        {7, 0x1000F, 5, true, GE_KEY_DOWN, 0, 0, 0, 5, 15},
        {8, 28, 9, true, GE_KEY_UP, 0, 0, 0, 9, 28},
        {2, 77, 0x100C8, true, GE_KEY_PRESS, 0, 0, 0, 0, 200},
        {5, 1, 1, false, 0, 0, 0, 0, 0, 0},
        {0, 1, 1, false, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& test : cases)
    {
        EventSink gui;
        EXPECT_TRUE(gui.OnInput(Message(test.type, test.param1, test.param2)));
        // Must be an ASSERT, since seen[0] is read below.
        ASSERT_EQ(gui.seen.size(), test.delivered ? 1u : 0u) << "type " << test.type;
        if (!test.delivered)
            continue;
        const GUIEvent& event = gui.seen[0];
        EXPECT_EQ(event.type, test.eventType) << "type " << test.type;
        EXPECT_EQ(event.buttons, test.buttons) << "type " << test.type;
        EXPECT_EQ(event.x, test.x) << "type " << test.type;
        EXPECT_EQ(event.y, test.y) << "type " << test.type;
        EXPECT_EQ(event.value, test.value) << "type " << test.type;
        EXPECT_EQ(event.key, test.key) << "type " << test.type;
    }

    // A blocked displayer still reports the message as taken; it only keeps the event from being
    // made.
    EventSink blocked;
    blocked.SetInputBlocked(true);
    EXPECT_TRUE(blocked.OnInput(Message(1, 0, 0)));
    EXPECT_TRUE(blocked.seen.empty());
}

// Needs both bases: the registry stores an IService, and the displayer adds its receiver to a
// CMessageDispatcher.
class FakeWindowFrame : public CMessageDispatcher, public IService
{
};

class ServiceWiringTest : public testing::Test
{
protected:
    // Runs before the members are destroyed, and also after a failed ASSERT, so the registry is
    // never left pointing at a dead device or frame.
    ~ServiceWiringTest() override
    {
        GetEnvironment()->RemoveService("Input");
        GetEnvironment()->RemoveService("WindowFrame");
    }

    static bool Listed(CMessageDispatcher& dispatcher, CMessageReceiver* receiver)
    {
        const auto& receivers = dispatcher.Receivers();
        return std::find(receivers.begin(), receivers.end(), receiver) != receivers.end();
    }

    Journal journal;
    FakeInput input;
    FakeWindowFrame frame;
};

TEST_F(ServiceWiringTest, InputDeviceArrivingLaterIsPickedUpAndLeftAgain)
{
    CComponentDisplayer gui;
    gui.SetRootSize(640, 480);
    gui.AddChild(new TestButton("B", &journal, 10, 10, 20, 20));
    // The displayer already exists here, so it has to learn of the device from the registry's
    // notice and not from a lookup at construction.
    GetEnvironment()->SetService("Input", &input);
    EXPECT_EQ(gui.GetInputDevice(), &input);
    ASSERT_TRUE(Listed(input, gui.GetInputReceiver()));

    journal.clear();
    // The button starts at (10, 10), so the screen point (15, 15) reaches it as (5, 5).
    EXPECT_TRUE(input.Dispatch(Message(1, Packed(15, 15), 0)));
    EXPECT_EQ(journal, Journal{"B:MOVE(5,5)"});

    // The console takes the input while it is open.
    gui.DisconnectInput();
    EXPECT_FALSE(Listed(input, gui.GetInputReceiver()));
    gui.ConnectInput();
    EXPECT_TRUE(Listed(input, gui.GetInputReceiver()));

    // Losing the service must undo both halves: the stored device pointer and the receiver's place
    // in the device's list.
    GetEnvironment()->RemoveService("Input");
    EXPECT_EQ(gui.GetInputDevice(), nullptr);
    EXPECT_FALSE(Listed(input, gui.GetInputReceiver()));
}

TEST_F(ServiceWiringTest, ServicesPresentAtRegistrationAreConnected)
{
    GetEnvironment()->SetService("Input", &input);
    GetEnvironment()->SetService("WindowFrame", &frame);
    {
        // The inner scope ends the displayer's life while input and frame still exist, so their
        // receiver lists can be checked afterwards.
        CComponentDisplayer gui;
        EXPECT_TRUE(Listed(input, gui.GetInputReceiver()));
        EXPECT_TRUE(Listed(frame, gui.GetWindowFrameReceiver()));
        TestButton* b = new TestButton("B", &journal, 0, 0, 5, 5);
        gui.AddChild(b);
        journal.clear();

        // From the window frame, type 1 means a new size, with width and height as plain numbers
        // and not packed. It resizes the root and is passed on to the children.
        EXPECT_TRUE(frame.Dispatch(Message(1, 800, 600)));
        EXPECT_TRUE(frame.Dispatch(Message(2, 1, 1))); // taken, ignored
        EXPECT_EQ(journal, Journal{"B:RESIZED(800,600)"});
        GUIRect client;
        gui.GetClientRect(&client);
        EXPECT_EQ(client.right, 800);
        EXPECT_EQ(client.bottom, 600);
    }
    // Gone with the displayer.
    EXPECT_TRUE(input.Receivers().empty());
    EXPECT_TRUE(frame.Receivers().empty());
    EXPECT_EQ(GetEnvironment()->GetService("GUI"), nullptr);
}

TEST_F(ServiceWiringTest, SecondDisplayerIsRefusedAndLeavesTheFirstRegistered)
{
    CComponentDisplayer first;
    {
        // Has to exist before the second displayer, whose constructor causes the line.
        LogCapture log;
        CComponentDisplayer second;
        EXPECT_EQ(log.Lines(), std::vector<std::string>{
                                   "IEnvironment::SetService Service GUI already registered!"});
    }
    // By now the second displayer's destructor has run; it must not have removed the entry that
    // belongs to the first.
    EXPECT_EQ(GetEnvironment()->GetService("GUI"), static_cast<IService*>(&first));
}

// The singleton lives on after the test. If it kept the name "GUI", each displayer made later
// would be refused, as in the test above.
TEST(DisplayerSingleton, IsOneObjectRegisteredAsGui)
{
    CComponentDisplayer* gui = GetComponentDisplayer();
    EXPECT_EQ(GetComponentDisplayer(), gui);
    EXPECT_EQ(GetEnvironment()->GetService("GUI"), static_cast<IService*>(gui));
    // Leave the registry as other tests in this process expect it.
    GetEnvironment()->RemoveService("GUI");
}

// The default font --------------------------------------------------------------

TEST(DisplayerFont, AssetsLoadedTakesTheDefaultFont)
{
    CComponentDisplayer gui;
    CAssetLoader loader;
    CFontAsset font;
    font.m_font = 17;

    // False means the notice is not for the displayer. A finished load is answered with true
    // whether or not the font is found.
    EXPECT_FALSE(gui.Notify("AssetLoader.Other", &loader));
    {
        LogCapture log;
        EXPECT_TRUE(gui.Notify("AssetLoader.AssetsLoaded", &loader)); // no such font: silent
        EXPECT_TRUE(log.Lines().empty());
        EXPECT_EQ(gui.GetDefaultFont(), 0);
    }

    loader.Assets()[ASSET_FONT]["GUI.Default"].asset = &font;
    EXPECT_TRUE(gui.Notify("AssetLoader.AssetsLoaded", &loader));
    EXPECT_EQ(gui.GetDefaultFont(), 17);
    // The loader only borrowed the font, which lives on the stack and is destroyed before it, so
    // the entry is cleared first.
    loader.Assets()[ASSET_FONT]["GUI.Default"].asset = nullptr;
}

TEST(DisplayerFont, AssetsLoadedWithoutLoaderIsLogged)
{
    CComponentDisplayer gui;
    LogCapture log;
    // A null sender is logged and still counts as handled; the default font stays 0.
    EXPECT_TRUE(gui.Notify("AssetLoader.AssetsLoaded", nullptr));
    EXPECT_EQ(log.Lines(),
              std::vector<std::string>{"CAbstractComponentDisplayer No AssetLoader found"});
    EXPECT_EQ(gui.GetDefaultFont(), 0);
}
} // namespace

// The application's view of the root ---------------------------------------------

TEST(GuiRoot, TheFrameworkReachesTheDisplayerThroughItsFactory)
{
    // The factory gives out the same object as GetComponentDisplayer, seen through the interface
    // the framework uses.
    IGuiRoot* root = CreateGuiRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root, static_cast<IGuiRoot*>(GetComponentDisplayer()));

    Journal journal;
    RecordingRenderer renderer(&journal);
    EXPECT_TRUE(root->IsStill()) << "an empty tree draws nothing, now or later";
    TestButton* button = new TestButton("B", &journal, 5, 5, 10, 10);
    GetComponentDisplayer()->AddChild(button);
    EXPECT_FALSE(root->IsStill()) << "a tree with components is drawn every frame";
    journal.clear();
    // The renderer passed in becomes the displayer's own, as the check of GetRenderer below shows.
    root->DrawGui(&renderer);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "B.frame"), journal.end());
    EXPECT_EQ(GetComponentDisplayer()->GetRenderer(), &renderer);

    root->DrawGui(nullptr); // a frame without renderer draws nothing and must not crash
    // The displayer outlives this test's journal and renderer, so the button, which writes to the
    // journal, has to be gone before they are. RemoveChild only takes it out of use; FlushRemoved
    // finishes the job, after which the tree is still again.
    GetComponentDisplayer()->RemoveChild(button);
    GetComponentDisplayer()->FlushRemoved();
    EXPECT_TRUE(root->IsStill());
    GetEnvironment()->RemoveService("GUI");
}
