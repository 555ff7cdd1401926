// The application in-process, without a window: the fixed-step arithmetic
// with an injected clock, the App.* events, the asset lookups and plug-in
// switching by path.

#include "framework/VexelApp2d.h"

#include "assets/AssetLoader.h"
#include "framework/StateRegistry.h"
#include "framework/devices/InputDevice.h"
#include "framework/devices/MusicDevice.h"
#include "framework/devices/RenderDevice.h"
#include "framework/devices/SilentMusicDevice.h"
#include "framework/devices/SilentSoundDevice.h"
#include "framework/devices/SoundDevice.h"
#include "imaging/ImageLoader.h"
#include "tests/support/LogCapture.h"

#include "platform/Input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// An application whose clock is the member time, so a test moves time by assignment and nothing
// depends on real delays. Ticks counts the fixed steps and frames keeps the frame time of each
// pass. The using declarations make the base members callable from the tests.
class CLoopApp : public CVexelApp2d
{
public:
    CLoopApp()
    {
        // The lambda reads time through this, so later assignments are seen at once. It is
        // installed in the constructor body, when time already holds 100.
        SetClock([this] { return time; });
    }

    void Render(IRenderDevice*) override {}
    void UpdateFrame(float elapsed) override { frames.push_back(elapsed); }
    void UpdateTick() override { ++ticks; }

    using CVexelApp2d::ActivePass;
    using CVexelApp2d::GetLastTickTime;
    using CVexelApp2d::ResetClock;

    float time = 100.0f;
    int ticks = 0;
    std::vector<float> frames;
};

// Records the type of each dispatched message, so a test can tell how often a change was announced
// and also that it was not announced at all.
class CMessageCounter : public CMessageReceiver
{
public:
    bool HandleMessage(const AppMessage& message) override
    {
        types.push_back(message.type);
        return false;
    }
    int Count(int type) const
    {
        return static_cast<int>(std::count(types.begin(), types.end(), type));
    }
    std::vector<int> types;
};

std::string Plugin(const char* file)
{
    return std::string(KORVEX_PLUGIN_PROGRAM_DIR) + "/" + file;
}
} // namespace

TEST(AppLoop, FixedStepsRunForTheBacklogAtMostTwentyAPass)
{
    // One step is 0.05 s. A stall of 0.999 s holds 19 whole steps, which move the tick time by
    // 0.95 to 100.95 and leave 0.049 waiting. A stall of 2 s holds 40, of which 20 run, yet the
    // tick time still jumps to 102. The frame time is the full stall in either case.
    const struct
    {
        float stall;
        int steps;
        float lastTick; // after the pass, from the start time 100
    } cases[] = {
        {2.0f, 20, 102.0f},    // the rest of the backlog is dropped
        {0.999f, 19, 100.95f}, // the remainder waits for the next pass
        {0.05f, 1, 100.05f},
        {0.049f, 0, 100.0f},
    };
    for (const auto& test : cases)
    {
        CLoopApp app;
        app.ResetClock();
        app.time = 100.0f + test.stall;
        app.ActivePass();
        EXPECT_EQ(app.ticks, test.steps) << test.stall;
        // Times near 100 cannot hold 0.05 exactly as floats, and repeated steps add up the
        // rounding, hence a tolerance instead of equality.
        EXPECT_NEAR(app.GetLastTickTime(), test.lastTick, 1e-4f) << test.stall;
        ASSERT_EQ(app.frames.size(), 1u);
        EXPECT_NEAR(app.frames[0], test.stall, 1e-4f);
    }
}

TEST(AppLoop, TimeInAnotherWindowIsNoFrameButAStallWhileActiveIs)
{
    struct Case
    {
        const char* name;
        bool leaves; // the window is inactive during the 30 s, else merely stalls
        int steps;   // in the pass after the 30 s
        float frame; // that pass's frame time
    };
    // After the first pass the tick time is 100.1. If the window was away, the return at 130.1
    // restarts the clock, so the pass at 130.12 sees 0.02 s and no step is due. If it merely
    // stalled, the pass measures 130.12 - 100.125 = 29.995 s, and the step limit cuts off the
    // backlog.
    const Case cases[] = {
        {"inactive", true, 0, 0.02f},
        {"stalled", false, CVexelApp2d::MaxStepsPerPass, 29.995f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CLoopApp app;
        // The window has to be active beforehand, or the activation at 130.1 would count as a
        // return in the stalled case as well.
        app.WindowProc(nullptr, WM_ACTIVATE, WA_ACTIVE, 0);
        app.ResetClock();
        app.time = 100.125f;
        app.ActivePass();
        ASSERT_EQ(app.ticks, 2);

        if (c.leaves)
            app.WindowProc(nullptr, WM_ACTIVATE, WA_INACTIVE, 0);
        app.time = 130.1f;
        // A repeated activation is no return from elsewhere.
        app.WindowProc(nullptr, WM_ACTIVATE, WA_ACTIVE, 0);
        app.time = 130.12f;
        app.ActivePass();
        EXPECT_EQ(app.ticks, 2 + c.steps);
        ASSERT_EQ(app.frames.size(), 2u);
        EXPECT_NEAR(app.frames[1], c.frame, 1e-3f);
    }
}

TEST(AppLoop, KeptRemainderRunsInTheNextPass)
{
    // The first pass runs 19 steps and stops at 100.95. At 101.02 the distance is 0.07, enough for
    // a twentieth step; the new 0.021 s alone would not have been.
    CLoopApp app;
    app.ResetClock();
    app.time = 100.999f;
    app.ActivePass();
    app.time = 101.02f; // 0.049 kept plus 0.021
    app.ActivePass();
    EXPECT_EQ(app.ticks, 20);
}

TEST(AppLoop, OpenConsoleFreezesFrameTimeAndRestartsTheStepClock)
{
    CLoopApp app;
    app.ResetClock();
    app.GetConsole().Toggle(false);
    ASSERT_TRUE(app.IsConsoleOpen());
    // A backlog of 0.3 s gives six steps even with the console open, while the frame time handed
    // to UpdateFrame is already zero.
    app.time = 100.3f;
    app.ActivePass(); // the backlog measured this pass still runs
    EXPECT_EQ(app.ticks, 6);
    app.time = 100.32f;
    app.ActivePass(); // a short pass runs no step
    EXPECT_EQ(app.ticks, 6);
    EXPECT_EQ(app.frames, (std::vector<float>{0.0f, 0.0f}));
}

TEST(AppLoop, RegistersServicesAndEventsInOrder)
{
    CLoopApp app;
    IEnvironment* environment = GetEnvironment();
    EXPECT_EQ(environment->GetService("AssetLoader"), GetAssetLoader());
    EXPECT_EQ(environment->GetService("GlobalRegistry"), &app.GetGlobalRegistry());
    EXPECT_EQ(environment->GetService("GlobalQueue"), GetEventQueue());
    EXPECT_EQ(environment->GetService("ImageLoader"), &CImageLoader::Get());
    EXPECT_EQ(environment->GetService("SubclassManager"), &app.GetSubclassManager());
    EXPECT_EQ(environment->GetService("Logger"), &app.GetLogger());

    CEventQueue* queue = GetEventQueue();
    const char* const order[] = {
        "App.StateInitialized",   "App.SendStateParam",   "App.ChangeState", "App.PushState",
        "App.PopState",           "App.PushStateOnStack", "App.ShutDown",    "App.ToggleWindowMode",
        "App.ToggleAcceleration", "App.Info.ShuttingDown"};
    // An unregistered event has the id 0, so starting from 0 makes a missing name fail as surely
    // as one registered out of order.
    int previous = 0;
    for (const char* name : order)
    {
        int id = queue->GetEventId(name);
        EXPECT_GT(id, previous) << name;
        previous = id;
    }
}

TEST(AppLoop, DestructorTakesBackServicesAndEvents)
{
    {
        CLoopApp app;
    }
    EXPECT_EQ(GetEnvironment()->GetService("Logger"), nullptr);
    EXPECT_EQ(GetEnvironment()->GetService("AssetLoader"), nullptr);
    EXPECT_EQ(GetEventQueue()->GetEventId("App.ChangeState"), 0);
}

namespace
{
class CCountedState : public CAppState
{
public:
    CAppState* Clone() const override { return new CCountedState(*this); }
    void Render(IRenderDevice*) override {}
};
} // namespace

TEST(AppLoop, AppEventsChangeStatesAndRequestShutdown)
{
    // The factory makes the state available under its name, so that an event can create it from
    // text: the part in parentheses becomes parameters, here Level with the value "2".
    GetStateRegistry()->RegisterState(
        "GSLoopTest", [] { return new CCountedState; }, true);
    CLoopApp app;
    CEventQueue* queue = GetEventQueue();

    queue->PostEvent("App.ChangeState", "GSLoopTest(Level=2)");
    queue->ProcessEvents();
    ASSERT_NE(app.GetStateStack().Top(), nullptr);
    EXPECT_EQ(app.GetStateStack().Top()->GetName(), "GSLoopTest");
    EXPECT_EQ(app.GetStateStack().Top()->GetParam("Level"), "2");

    // Both events wait in the queue and are handled by one ProcessEvents call. The number posted
    // with App.ShutDown becomes the exit code.
    queue->PostEvent("App.PopState", 0);
    queue->PostEvent("App.ShutDown", 3);
    queue->ProcessEvents();
    EXPECT_TRUE(app.GetStateStack().IsEmpty());
    EXPECT_TRUE(app.IsShutdownRequested());
    EXPECT_EQ(app.GetExitCode(), 3);
}

TEST(AppLoop, AssetLookupsLogTheirFailures)
{
    CLoopApp app;
    LogCapture log;
    SectionInfo section = app.Section("Nope");
    EXPECT_EQ(section.image, nullptr);
    EXPECT_EQ(section.width, 0);
    EXPECT_TRUE(log.Contains("[Error]CVexelApp2d::Section Section not found (Nope)"));
    AnimationPosition position = app.AnimationPos("Walk");
    EXPECT_EQ(position.animation, 0);
    EXPECT_TRUE(log.Contains("[Error]CVexelApp2d::AnimationPos Animation Walk not found"));

    // Cleared so that the emptiness check concerns only Font and SoundId, which answer 0 for an
    // unknown name without logging.
    log.Clear();
    EXPECT_EQ(app.Font("Nope"), 0);
    EXPECT_EQ(app.SoundId("Nope"), 0);
    EXPECT_TRUE(log.Lines().empty());

    // Without the service the lookups take a different path with its own messages, so a missing
    // loader can be told from a missing asset.
    GetEnvironment()->RemoveService("AssetLoader");
    app.Section("Any");
    app.AnimationPos("Any");
    EXPECT_TRUE(log.Contains("[Error]CVexelApp2d::Section No loader registered"));
    EXPECT_TRUE(log.Contains("[Error]CVexelApp2d::AnimationPos Missing AssetLoader Service"));
}

TEST(AppDevices, SilenceStandsInForALibraryThatIsNotThereNotForOneWithoutDevice)
{
    struct Case
    {
        std::string file;
        bool silent;  // else no device at all
        int messages; // MSG_SOUND_CHANGED and MSG_MUSIC_CHANGED each
    };
    // A file that cannot be loaded is announced twice, for the attempt and for the switch to
    // silence. A library that loads but lacks the export leaves no device and is announced once.
    const Case cases[] = {
        {Plugin("nosuch.dll"), true, 2},
        {Plugin("notlibrary.so"), true, 2},
        {Plugin("noexport.so"), false, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        CLoopApp app;
        CMessageCounter messages;
        app.GetMessageDispatcher().AddReceiver(&messages);

        ISoundDevice* sound = c.silent ? CSilentSoundDevice::Get() : nullptr;
        IMusicDevice* music = c.silent ? CSilentMusicDevice::Get() : nullptr;
        EXPECT_EQ(app.SwitchSound(c.file.c_str()), sound);
        EXPECT_EQ(app.IsSoundSilent(), c.silent);
        // The device is compared as its IService base, whose address may differ from that of the
        // device interface. Null stays null in the cast, so the same line covers the case without
        // a device.
        EXPECT_EQ(GetEnvironment()->GetService("Sound"), static_cast<IService*>(sound));
        EXPECT_EQ(app.SwitchMusic(c.file.c_str()), music);
        EXPECT_EQ(GetEnvironment()->GetService("Music"), static_cast<IService*>(music));
        EXPECT_EQ(app.SwitchInput(c.file.c_str()), nullptr);
        EXPECT_EQ(GetEnvironment()->GetService("Input"), nullptr);
        EXPECT_EQ(messages.Count(MSG_SOUND_CHANGED), c.messages);
        EXPECT_EQ(messages.Count(MSG_MUSIC_CHANGED), c.messages);
        EXPECT_EQ(messages.Count(MSG_INPUT_CHANGED), 0);
        // Game code reaches a device either way.
        EXPECT_EQ(app.GetSoundDevice(), CSilentSoundDevice::Get());
        EXPECT_EQ(app.GetMusicDevice(), CSilentMusicDevice::Get());
        // The devices are dropped while the message receiver still exists, since messages is
        // declared after app and is destroyed before it.
        app.SwitchSound(nullptr);
        app.SwitchMusic(nullptr);
    }
}

TEST(AppDevices, PluginsRegisterTheirServicesAndAltLeftDropsTheRenderer)
{
    CLoopApp app;
    CMessageCounter messages;
    app.GetMessageDispatcher().AddReceiver(&messages);

    // The names end in .dll although the plug-ins lie in the folder as .so files; finding the
    // matching file is left to the loader.
    IRenderDevice* renderer = app.SwitchRenderer(Plugin("gfxd3d.dll").c_str());
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(GetEnvironment()->GetService("Renderer"), renderer);
    ISoundDevice* sound = app.SwitchSound(Plugin("sfxdev.dll").c_str());
    EXPECT_NE(sound, CSilentSoundDevice::Get());
    EXPECT_FALSE(app.IsSoundSilent());
    IInputDevice* input = app.SwitchInput(Plugin("ctrldev.dll").c_str());
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(GetEnvironment()->GetService("Input"), static_cast<IService*>(input));

    // Alt+Enter asks for the other window mode through the event queue.
    app.WindowProc(nullptr, WM_SYSKEYDOWN, VK_RETURN, 0);
    // The key press has merely posted the request, so the mode is still the old one until the
    // queue is processed.
    EXPECT_TRUE(app.IsWindowed());
    GetEventQueue()->ProcessEvents();
    EXPECT_FALSE(app.IsWindowed());
    app.WindowProc(nullptr, WM_SIZE, 0, 0);
    EXPECT_EQ(messages.Count(MSG_WINDOW_CHANGED), 1);

    // A toggle made on the renderer directly (the options screen) is the
    // mode the next renderer starts in.
    renderer->ToggleFullscreen();
    // The mode has gone from windowed to full screen by Alt+Enter and back by the direct toggle.
    // The switch drops the old device, so its pointer is replaced by the returned one.
    renderer = app.SwitchRenderer(Plugin("gfxplain.dll").c_str());
    ASSERT_NE(renderer, nullptr);
    EXPECT_TRUE(app.IsWindowed());
    EXPECT_FALSE(renderer->IsFullscreen());

    // Closing just sets the shutdown request; the application stays usable, which the Alt+Left
    // check below relies on.
    EXPECT_EQ(app.WindowProc(nullptr, WM_CLOSE, 0, 0), 0);
    EXPECT_TRUE(app.IsShutdownRequested());

    EXPECT_EQ(app.WindowProc(nullptr, WM_SYSKEYDOWN, VK_LEFT, 0), 0);
    EXPECT_EQ(app.GetRenderer(), nullptr);
    EXPECT_EQ(GetEnvironment()->GetService("Renderer"), nullptr);
    // Three changes: the first renderer loaded, the plain one put in its place, and the removal by
    // Alt+Left.
    EXPECT_EQ(messages.Count(MSG_RENDERER_CHANGED), 3);

    app.SwitchSound(nullptr);
    app.SwitchInput(nullptr);
    EXPECT_EQ(GetEnvironment()->GetService("Input"), nullptr);
}
