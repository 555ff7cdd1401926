// A still screen is not drawn again: while every state is still and nothing
// reaches the game, the main loop only presents the frame the renderer holds.
// The test renderer (tests/fixtures/plugins) counts what it is asked.

#include "framework/VexelApp2d.h"

#include "framework/devices/RenderDevice.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
class CStillApp : public CVexelApp2d
{
public:
    CStillApp()
    {
        // The loop reads this member instead of real time, so its passes see exactly the steps
        // DrawnIn adds. The lambda holds this, so the object must stay where it is while the clock
        // is in use.
        SetClock([this] { return time; });
    }
    void Render(IRenderDevice* renderer) override { GetStateStack().Render(renderer); }
    void UpdateFrame(float) override {}

    using CVexelApp2d::ActivePass;
    using CVexelApp2d::ResetClock;

    float time = 100.0f;
};

class CState : public CAppState
{
public:
    explicit CState(bool still) : m_still(still) {}
    // The copy takes the flag along, so it answers IsStill as its source does.
    CAppState* Clone() const override { return new CState(m_still); }
    void Render(IRenderDevice*) override {}
    bool IsStill() const override { return m_still; }
    using CAppState::RequestRedraw;

private:
    bool m_still;
};

struct Counts
{
    int shown = 0;
    int drawn = 0;
};

class StillScreen : public testing::Test
{
protected:
    void SetUp() override
    {
        m_renderer =
            m_app.SwitchRenderer((std::string(KORVEX_PLUGIN_PROGRAM_DIR) + "/gfxd3d.dll").c_str());
        ASSERT_NE(m_renderer, nullptr);
        m_app.ResetClock();
    }
    void TearDown() override
    {
        // The states leave the stack while the renderer is still loaded. The failure variable
        // belongs to the process, not to the fixture, so it would reach the next test if it were
        // not cleared here.
        m_app.GetStateStack().PopAll();
        m_app.SwitchRenderer(nullptr);
        SetTestVariable("KORVEX_TEST_FAIL", nullptr);
    }

    // The renderer's counts so far, read back from its screenshot.
    Counts Count()
    {
        const std::string file = m_folder.File("shot.txt");
        Counts counts;
        EXPECT_TRUE(m_renderer->SaveScreenshot(file));
        if (std::FILE* in = std::fopen(file.c_str(), "r"))
        {
            // Both numbers have to be read. If the file cannot be opened, the counts stay at 0.
            EXPECT_EQ(std::fscanf(in, "frame %d drawn %d", &counts.shown, &counts.drawn), 2);
            std::fclose(in);
        }
        return counts;
    }
    // Passes of the main loop, and how many of them drew.
    int DrawnIn(int passes)
    {
        // The renderer counts on from one call to the next, so the draws of these passes are a
        // difference: 7 before and 8 after gives 1.
        const int before = Count().drawn;
        for (int i = 0; i < passes; ++i)
        {
            m_app.time += 0.016f;
            m_app.ActivePass();
        }
        return Count().drawn - before;
    }

    TempFolder m_folder;
    CStillApp m_app;
    IRenderDevice* m_renderer = nullptr;
};

TEST_F(StillScreen, IsPresentedButNotDrawnUntilSomethingChangesIt)
{
    auto* still = new CState(true);
    m_app.PushState(still);
    EXPECT_EQ(DrawnIn(1), 1) << "the stack changed";
    // Taken after the first draw, so the five quiet passes must raise shown by 5 while drawn stays
    // where it was.
    const Counts before = Count();
    EXPECT_EQ(DrawnIn(5), 0) << "nothing happened";
    EXPECT_EQ(Count().shown, before.shown + 5) << "the loop is still paced by Present";

    still->RequestRedraw();
    // One draw in three passes shows that drawing uses up the request. A request that stayed
    // pending would give 3.
    EXPECT_EQ(DrawnIn(3), 1) << "the state asked, once";
    const int event = GetEventQueue()->RegisterEvent("StillScreen.Test");
    GetEventQueue()->PostEvent("StillScreen.Test", 0);
    EXPECT_EQ(DrawnIn(3), 1) << "an event was delivered";
    // The event stays registered until the passes are over, since it is delivered during them.
    GetEventQueue()->UnregisterEvent(event);
    m_app.RequestRedraw();
    EXPECT_EQ(DrawnIn(3), 1) << "the application asked";
    m_app.PushStateOnStack(new CState(true));
    EXPECT_EQ(DrawnIn(3), 1) << "another state came on the stack";
}

TEST_F(StillScreen, IsDrawnEveryFrameWhileAnythingOnItMayMove)
{
    struct Case
    {
        const char* what;
        bool stateStill;
        const char* failing; // KORVEX_TEST_FAIL
    };
    const Case cases[] = {
        {"a state that does not say it is still", false, ""},
        {"a renderer that holds no frame", true, "gfxd3d.HoldsFrame"},
    };
    for (const Case& c : cases)
    {
        SetTestVariable("KORVEX_TEST_FAIL", c.failing);
        // The change of state accounts for one draw by itself, so only 4 out of 4 shows that the
        // case keeps the screen being drawn.
        m_app.ChangeState(new CState(c.stateStill));
        EXPECT_EQ(DrawnIn(4), 4) << c.what;
    }
}

TEST_F(StillScreen, IsDrawnEveryFrameWhileTheConsoleIsOpen)
{
    m_app.PushState(new CState(true));
    // Uses up the draw owed to the pushed state, so the three draws counted below come from the
    // open console.
    DrawnIn(1);
    m_app.GetConsole().Toggle(true);
    ASSERT_TRUE(m_app.IsConsoleOpen());
    EXPECT_EQ(DrawnIn(3), 3);
    m_app.GetConsole().Toggle(true);
    // Closing the console may cost one more draw. That pass is left out of the count, and the next
    // three must draw nothing.
    DrawnIn(1);
    EXPECT_EQ(DrawnIn(3), 0);
}
} // namespace
