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
#include "tests/support/TestProcess.h"

#include "platform/Input.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Test application whose clock is the member time: a test sets time and calls ActivePass to run
// one pass at that moment. The overrides only record, so ticks holds the number of fixed steps and
// frames holds one frame time for each UpdateFrame call.
class CLoopApp : public CVexelApp2d
{
public:
    CLoopApp()
    {
        // The lambda holds this, so each clock read sees the current value of time. The member
        // initialisers run before this body, so even a read made here would find 100.
        SetClock([this] { return time; });
    }

    void Render(IRenderDevice*) override {}
    void UpdateFrame(float elapsed) override { frames.push_back(elapsed); }
    void UpdateTick() override { ++ticks; }

    using CVexelApp2d::ActivePass;
    using CVexelApp2d::GetLastTickTime;
    using CVexelApp2d::ResetClock;

    // The expected tick times in the tests below count from this start value, so changing it
    // breaks them.
    float time = 100.0f;
    int ticks = 0;
    std::vector<float> frames;
};

// Keeps the type of every message it receives, in order, so a test can check both the count of one
// type and that nothing else came.
class CMessageCounter : public CMessageReceiver
{
public:
    bool HandleMessage(const AppMessage& message) override
    {
        types.push_back(message.type);
        // Returns false for every message, so it never claims one as handled.
        return false;
    }
    int Count(int type) const
    {
        return static_cast<int>(std::count(types.begin(), types.end(), type));
    }
    std::vector<int> types;
};

// Only joins the strings and does not look at the disk, so the name of a file that does not exist
// gives a usable path to nothing.
std::string Plugin(const char* file)
{
    return std::string(KORVEX_PLUGIN_PROGRAM_DIR) + "/" + file;
}
} // namespace

// The step is 0.05 s. A stall of 2 s is 40 steps of backlog: 20 run, yet the last tick time moves
// the full 2 s to 102, so the other 20 never run. A stall of 0.999 s runs 19 steps (0.95 s) and
// leaves the last tick at 100.95, with 0.049 s still to be used.
TEST(AppLoop, FixedStepsRunForTheBacklogAtMostTwentyAPass)
{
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
        // A new application for each row, so that ticks, frames and the remainder start from
        // nothing.
        CLoopApp app;
        // Takes 100 as the start, so the single pass below measures exactly the row's stall.
        app.ResetClock();
        app.time = 100.0f + test.stall;
        app.ActivePass();
        EXPECT_EQ(app.ticks, test.steps) << test.stall;
        EXPECT_NEAR(app.GetLastTickTime(), test.lastTick, 1e-4f) << test.stall;
        ASSERT_EQ(app.frames.size(), 1u);
        // The frame time is the whole stall even where the steps were capped: the first row runs
        // 20 steps, or 1 s, but reports a frame of 2 s.
        EXPECT_NEAR(app.frames[0], test.stall, 1e-4f);
    }
}

// Both rows run 2 steps at 100.125 and then let 30 s go by. Coming back at 130.1 restarts the
// clock, so the pass at 130.12 sees a frame of 0.02 s and no step. The window that never left sees
// 130.12 - 100.125 = 29.995 s and runs the full cap of steps.
TEST(AppLoop, TimeInAnotherWindowIsNoFrameButAStallWhileActiveIs)
{
    struct Case
    {
        const char* name;
        bool leaves; // the window is inactive during the 30 s, else merely stalls
        int steps;   // in the pass after the 30 s
        float frame; // that pass's frame time
    };
    const Case cases[] = {
        {"inactive", true, 0, 0.02f},
        {"stalled", false, CVexelApp2d::MaxStepsPerPass, 29.995f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CLoopApp app;
        // Makes the window active first, so that in the stalled row the later WA_ACTIVE is a
        // repetition and not a return.
        app.WindowProc(nullptr, WM_ACTIVATE, WA_ACTIVE, 0);
        app.ResetClock();
        app.time = 100.125f;
        app.ActivePass();
        ASSERT_EQ(app.ticks, 2);

        // This message is the only difference between the two rows.
        if (c.leaves)
            app.WindowProc(nullptr, WM_ACTIVATE, WA_INACTIVE, 0);
        app.time = 130.1f;
        // A repeated activation is no return from elsewhere.
        app.WindowProc(nullptr, WM_ACTIVATE, WA_ACTIVE, 0);
        app.time = 130.12f;
        app.ActivePass();
        EXPECT_EQ(app.ticks, 2 + c.steps);
        // One frame from each ActivePass call: the activation messages themselves add none.
        ASSERT_EQ(app.frames.size(), 2u);
        EXPECT_NEAR(app.frames[1], c.frame, 1e-3f);
    }
}

// The first pass runs 19 steps and keeps 0.049 s. With the next 0.021 s that makes 0.070 s, enough
// for the twentieth step; without the remainder, 0.021 s would run none.
TEST(AppLoop, KeptRemainderRunsInTheNextPass)
{
    CLoopApp app;
    app.ResetClock();
    app.time = 100.999f;
    app.ActivePass();
    app.time = 101.02f; // 0.049 kept plus 0.021
    app.ActivePass();
    EXPECT_EQ(app.ticks, 20);
}

// An open console makes UpdateFrame receive 0, while the 0.3 s already measured still gives 0.3 /
// 0.05 = 6 steps. The following pass of 0.02 s is shorter than a step and adds none.
TEST(AppLoop, OpenConsoleFreezesFrameTimeAndRestartsTheStepClock)
{
    CLoopApp app;
    app.ResetClock();
    app.GetConsole().Toggle(false);
    ASSERT_TRUE(app.IsConsoleOpen());
    app.time = 100.3f;
    app.ActivePass(); // the backlog measured this pass still runs
    EXPECT_EQ(app.ticks, 6);
    app.time = 100.32f;
    app.ActivePass(); // a short pass runs no step
    EXPECT_EQ(app.ticks, 6);
    // Two passes give two entries. Exact comparison of floats works here because the expected
    // value is a plain zero, not a computed difference.
    EXPECT_EQ(app.frames, (std::vector<float>{0.0f, 0.0f}));
}

// Constructing the application is enough to register all of these; no window or pass is needed.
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
    // GetEventId answers 0 for a name that is not registered, so starting at 0 makes the first
    // comparison prove registration as well. The ids must then rise in the order of the list.
    int previous = 0;
    for (const char* name : order)
    {
        int id = queue->GetEventId(name);
        EXPECT_GT(id, previous) << name;
        previous = id;
    }
}

// The environment and the event queue outlive the application, so they can still be asked after
// the inner scope has ended. The services must be gone, and the event name must have lost its id.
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
// The smallest state the registry can create: it draws nothing and leaves everything but Clone and
// Render to CAppState.
class CCountedState : public CAppState
{
public:
    CAppState* Clone() const override { return new CCountedState(*this); }
    void Render(IRenderDevice*) override {}
};
} // namespace

// The text sent with App.ChangeState holds the state's name and its parameters:
// "GSLoopTest(Level=2)" becomes a state named GSLoopTest whose parameter Level is the string "2".
TEST(AppLoop, AppEventsChangeStatesAndRequestShutdown)
{
    GetStateRegistry()->RegisterState(
        "GSLoopTest", [] { return new CCountedState; }, true);
    CLoopApp app;
    CEventQueue* queue = GetEventQueue();

    queue->PostEvent("App.ChangeState", "GSLoopTest(Level=2)");
    // Posting only queues the event; the state is on the stack once ProcessEvents has delivered
    // it.
    queue->ProcessEvents();
    ASSERT_NE(app.GetStateStack().Top(), nullptr);
    EXPECT_EQ(app.GetStateStack().Top()->GetName(), "GSLoopTest");
    EXPECT_EQ(app.GetStateStack().Top()->GetParam("Level"), "2");

    queue->PostEvent("App.PopState", 0);
    queue->PostEvent("App.ShutDown", 3);
    // One call delivers both events: the pop empties the stack, and the number sent with
    // App.ShutDown becomes the exit code.
    queue->ProcessEvents();
    EXPECT_TRUE(app.GetStateStack().IsEmpty());
    EXPECT_TRUE(app.IsShutdownRequested());
    EXPECT_EQ(app.GetExitCode(), 3);
}

// Section and AnimationPos log an error and return zeroed results for an unknown name, whereas
// Font and SoundId return 0 without a word.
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

    // Drops the two errors above, so the check for an empty log covers only Font and SoundId.
    log.Clear();
    EXPECT_EQ(app.Font("Nope"), 0);
    EXPECT_EQ(app.SoundId("Nope"), 0);
    EXPECT_TRUE(log.Lines().empty());

    // With the service gone the same two lookups report a missing loader instead of a missing
    // name, so the two causes can be told apart in the log.
    GetEnvironment()->RemoveService("AssetLoader");
    app.Section("Any");
    app.AnimationPos("Any");
    EXPECT_TRUE(log.Contains("[Error]CVexelApp2d::Section No loader registered"));
    EXPECT_TRUE(log.Contains("[Error]CVexelApp2d::AnimationPos Missing AssetLoader Service"));
}

// A file that is missing or is no library leaves the silent device, registered as the service. A
// library that loads but lacks the export leaves a null result and no service. In both cases
// GetSoundDevice and GetMusicDevice still answer with the silent devices.
TEST(AppDevices, SilenceStandsInForALibraryThatIsNotThereNotForOneWithoutDevice)
{
    struct Case
    {
        std::string file;
        bool silent; // else no device at all
    };
    const Case cases[] = {
        {Plugin("nosuch.dll"), true},
        {Plugin("notlibrary.dll"), true},
        {Plugin("noexport.dll"), false},
        // A bare name is looked for beside the program only, never among the
        // system's libraries (Windows has a version.dll of its own).
        {"version.dll", true},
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
        EXPECT_EQ(GetEnvironment()->GetService("Sound"), static_cast<IService*>(sound));
        EXPECT_EQ(app.SwitchMusic(c.file.c_str()), music);
        EXPECT_EQ(GetEnvironment()->GetService("Music"), static_cast<IService*>(music));
        EXPECT_EQ(app.SwitchInput(c.file.c_str()), nullptr);
        EXPECT_EQ(GetEnvironment()->GetService("Input"), nullptr);
        // One message for each switch, also when the switch ended in silence or without a device.
        EXPECT_EQ(messages.Count(MSG_SOUND_CHANGED), 1);
        EXPECT_EQ(messages.Count(MSG_MUSIC_CHANGED), 1);
        EXPECT_EQ(messages.Count(MSG_INPUT_CHANGED), 0);
        // Game code reaches a device either way.
        EXPECT_EQ(app.GetSoundDevice(), CSilentSoundDevice::Get());
        EXPECT_EQ(app.GetMusicDevice(), CSilentMusicDevice::Get());
        app.SwitchSound(nullptr);
        app.SwitchMusic(nullptr);
    }
}

// Follows one application through the loading of real plug-ins, both ways of changing the window
// mode, and the loss of its renderer. The steps build on each other, so their order matters.
TEST(AppDevices, PluginsRegisterTheirServicesAndAltLeftDropsTheRenderer)
{
    CLoopApp app;
    CMessageCounter messages;
    app.GetMessageDispatcher().AddReceiver(&messages);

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
    // Still windowed here: the key press only posted an event, and the mode changes in
    // ProcessEvents.
    EXPECT_TRUE(app.IsWindowed());
    GetEventQueue()->ProcessEvents();
    EXPECT_FALSE(app.IsWindowed());
    app.WindowProc(nullptr, WM_SIZE, 0, 0);
    // The count covers the toggle and WM_SIZE together, so only one of them may send the message.
    EXPECT_EQ(messages.Count(MSG_WINDOW_CHANGED), 1);

    // A toggle made on the renderer directly (the options screen) is the
    // mode the next renderer starts in.
    renderer->ToggleFullscreen();
    // Alt+Enter had made the mode full screen and the direct toggle put it back to windowed. The
    // switch has to take the mode from the old renderer, or the new one would start in full
    // screen.
    renderer = app.SwitchRenderer(Plugin("gfxplain.dll").c_str());
    ASSERT_NE(renderer, nullptr);
    EXPECT_TRUE(app.IsWindowed());
    EXPECT_FALSE(renderer->IsFullscreen());

    EXPECT_EQ(app.WindowProc(nullptr, WM_CLOSE, 0, 0), 0);
    // WM_CLOSE only sets the request. The application goes on handling messages, as the next check
    // relies on.
    EXPECT_TRUE(app.IsShutdownRequested());

    EXPECT_EQ(app.WindowProc(nullptr, WM_SYSKEYDOWN, VK_LEFT, 0), 0);
    EXPECT_EQ(app.GetRenderer(), nullptr);
    EXPECT_EQ(GetEnvironment()->GetService("Renderer"), nullptr);
    // Two calls of SwitchRenderer and the drop by Alt+Left make three.
    EXPECT_EQ(messages.Count(MSG_RENDERER_CHANGED), 3);

    app.SwitchSound(nullptr);
    app.SwitchInput(nullptr);
    EXPECT_EQ(GetEnvironment()->GetService("Input"), nullptr);
}

namespace
{
// Has the test plug-ins fail the calls named ("sfxdev.Init,...") while it lives.
class FailingCalls
{
public:
    explicit FailingCalls(const char* calls)
    {
        // An empty list leaves the variable untouched, so rows without failures run as if this
        // object were not there.
        if (*calls != '\0')
            SetTestVariable("KORVEX_TEST_FAIL", calls);
    }
    // Clears the variable and does not bring back an earlier value, so two of these objects must
    // not overlap: the first to go would end the failures of both.
    ~FailingCalls() { SetTestVariable("KORVEX_TEST_FAIL", nullptr); }
    FailingCalls(const FailingCalls&) = delete;
    FailingCalls& operator=(const FailingCalls&) = delete;
};

enum class Left
{
    Plugin,
    Silent,
    Nothing
};

// One switch and its full expected outcome; the test applies the same checks to every row.
struct SwitchCase
{
    const char* name;
    const char* kind;    // the service: "Renderer", "Sound", "Music" or "Input"
    const char* file;    // in the test plug-ins' folder; null for no name
    const char* failing; // KORVEX_TEST_FAIL during the switch
    Left left;
    int messages;       // the kind's change message
    bool againWithNone; // the switch fell back through a switch with no name
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes, so it has to stay in the namespace of SwitchCase.
void PrintTo(const SwitchCase& test, std::ostream* out)
{
    *out << test.name;
}

// Any name other than the first three counts as input, so a misspelt kind in a row would be
// checked against the input message.
int ChangedMessage(const std::string& kind)
{
    if (kind == "Renderer")
        return MSG_RENDERER_CHANGED;
    if (kind == "Sound")
        return MSG_SOUND_CHANGED;
    return kind == "Music" ? MSG_MUSIC_CHANGED : MSG_INPUT_CHANGED;
}

IService* SilentDevice(const std::string& kind)
{
    if (kind == "Sound")
        return CSilentSoundDevice::Get();
    return kind == "Music" ? CSilentMusicDevice::Get() : nullptr;
}

// Brings the four switch functions under one signature; each result converts to its IService base,
// so the test can compare it with the service registered under the kind.
IService* Switch(CVexelApp2d& app, const std::string& kind, const char* file)
{
    if (kind == "Renderer")
        return app.SwitchRenderer(file);
    if (kind == "Sound")
        return app.SwitchSound(file);
    if (kind == "Music")
        return app.SwitchMusic(file);
    return app.SwitchInput(file);
}

class AppDeviceSwitch : public testing::TestWithParam<SwitchCase>
{
};
} // namespace

TEST_P(AppDeviceSwitch, SendsItsChangeMessageOnceAndLeavesWhatTheRulesSay)
{
    const SwitchCase& test = GetParam();
    CLoopApp app;
    CMessageCounter messages;
    app.GetMessageDispatcher().AddReceiver(&messages);
    // Leaves only lines written by the switch itself, because the console is compared as a whole
    // below.
    app.GetConsoleLog().Clear();
    const std::string file = test.file != nullptr ? Plugin(test.file) : "";

    IService* device = nullptr;
    {
        // The calls fail only inside this block, so the clean-up switch at the end runs with
        // working plug-ins.
        FailingCalls failing(test.failing);
        // A row without a file passes null here, while the empty string in file serves only to
        // build the expected console line.
        device = Switch(app, test.kind, test.file != nullptr ? file.c_str() : nullptr);
    }
    IService* silent = SilentDevice(test.kind);
    switch (test.left)
    {
    case Left::Plugin:
        EXPECT_NE(device, nullptr);
        EXPECT_NE(device, silent);
        break;
    case Left::Silent:
        EXPECT_EQ(device, silent);
        break;
    case Left::Nothing:
        EXPECT_EQ(device, nullptr);
        break;
    }
    EXPECT_EQ(GetEnvironment()->GetService(test.kind), device);
    EXPECT_EQ(messages.Count(ChangedMessage(test.kind)), test.messages);
    // Comparing the total as well shows that no message of another kind was sent.
    EXPECT_EQ(messages.types.size(), static_cast<std::size_t>(test.messages));

    // A switch writes its name and the file as given, so a switch with no name ends in a space. A
    // missing sound library gives two lines, the one with its path and then "SwitchSound ".
    std::vector<std::string> console{"Switch" + std::string(test.kind) + " " + file};
    if (test.againWithNone)
        console.push_back("Switch" + std::string(test.kind) + " ");
    const auto& lines = app.GetConsoleLog().Lines();
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()), console);

    // Puts away a loaded plug-in. For sound and music this registers the silent device, so the
    // service can only be removed after it.
    Switch(app, test.kind, nullptr);
    GetEnvironment()->RemoveService(test.kind);
    // The counter is declared after the application and so destroyed before it; it leaves the
    // dispatcher first so that no pointer to a dead receiver remains.
    app.GetMessageDispatcher().RemoveReceiver(&messages);
}

// clang-format off
const SwitchCase kSwitchCases[] = {
    // name, kind, file, the calls that fail, what is left, messages, fell back through no name
    {"RendererNone",       "Renderer", nullptr,         "",                     Left::Nothing, 1, false},
    {"RendererLoaded",     "Renderer", "gfxd3d.dll",    "",                     Left::Plugin,  1, false},
    {"RendererMissing",    "Renderer", "nosuch.dll",    "",                     Left::Nothing, 1, false},
    {"RendererNoExport",   "Renderer", "noexport.dll",   "",                     Left::Nothing, 1, false},
    {"RendererFailsStart", "Renderer", "gfxd3d.dll",    "gfxd3d.CreateDevice",  Left::Nothing, 1, true},
    {"SoundNone",          "Sound",    nullptr,         "",                     Left::Silent,  1, false},
    {"SoundLoaded",        "Sound",    "sfxdev.dll",    "",                     Left::Plugin,  1, false},
    {"SoundMissing",       "Sound",    "nosuch.dll",    "",                     Left::Silent,  1, true},
    {"SoundNotALibrary",   "Sound",    "notlibrary.dll", "",                     Left::Silent,  1, true},
    {"SoundNoDevice",      "Sound",    "sfxdev.dll",    "sfxdev.GetInterface",  Left::Nothing, 1, false},
    {"SoundFailsStart",    "Sound",    "sfxdev.dll",    "sfxdev.Init",          Left::Silent,  1, true},
    {"MusicNone",          "Music",    nullptr,         "",                     Left::Silent,  1, false},
    {"MusicLoaded",        "Music",    "tunedev.dll",   "",                     Left::Plugin,  1, false},
    {"MusicMissing",       "Music",    "nosuch.dll",    "",                     Left::Silent,  1, true},
    {"MusicNotALibrary",   "Music",    "notlibrary.dll", "",                     Left::Silent,  1, true},
    {"MusicNoDevice",      "Music",    "tunedev.dll",   "tunedev.GetInterface", Left::Nothing, 1, false},
    {"MusicFailsStart",    "Music",    "tunedev.dll",   "tunedev.Init",         Left::Silent,  1, true},
    // The input device is announced only once one has started.
    {"InputNone",          "Input",    nullptr,         "",                     Left::Nothing, 0, false},
    {"InputLoaded",        "Input",    "ctrldev.dll",   "",                     Left::Plugin,  1, false},
    {"InputMissing",       "Input",    "nosuch.dll",    "",                     Left::Nothing, 0, false},
    {"InputFailsStart",    "Input",    "ctrldev.dll",   "ctrldev.Init",         Left::Nothing, 0, true},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, AppDeviceSwitch, testing::ValuesIn(kSwitchCases),
                         [](const testing::TestParamInfo<SwitchCase>& item)
                         { return std::string(item.param.name); });
