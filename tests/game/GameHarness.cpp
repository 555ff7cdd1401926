#include "tests/game/GameHarness.h"

#include "framework/Environment.h"
#include "framework/EventQueue.h"
#include "framework/ServiceNames.h"
#include "game/StateParams.h"

#include "platform/Window.h"

GameHarness::GameHarness(Options options)
{
    GameDevices devices;
    devices.renderer = &renderer;
    devices.sound = &sound;
    devices.music = &music;
    devices.input = options.withInput ? &input : nullptr;
    app.UseDevices(devices);
    app.GetSession().SetHost(m_sessionHost);
    // Whatever an earlier test left in the process-wide queue goes first.
    GetEventQueue()->ProcessEvents();
}

GameHarness::~GameHarness()
{
    // Changes still queued are carried out on this application, so that
    // nothing of this test reaches the next one.
    GetEventQueue()->ProcessEvents();
    while (!app.GetStateStack().IsEmpty())
        app.PopState();
    GetEventQueue()->ProcessEvents();
    // InitInstance switches the music plug-in, which only the main loop's
    // shutdown would take back: no service may outlive the device behind it.
    GetEnvironment()->RemoveService(ServiceName::Music);
}

void GameHarness::UseDefaultBindings()
{
    app.Settings().FillDefaultBindings(input);
}

CAppState* GameHarness::Start(const std::string& name)
{
    return Start(MakeState(name));
}

CAppState* GameHarness::Start(CAppState* state)
{
    app.PushState(state);
    GetEventQueue()->ProcessEvents();
    return state;
}

void GameHarness::Frame(float dt)
{
    if (IInputDevice* device = app.Input())
        device->InputUpdate(dt);
    app.GetStateStack().UpdateFrame(dt);
    app.UpdateFrame(dt);
    GetEventQueue()->ProcessEvents();
    if (drawFrames && renderer.BeginFrame())
    {
        app.Render(&renderer);
        renderer.EndFrame();
    }
}

void GameHarness::StartSessionClock()
{
    m_lastReading = app.GetSession().ReadClock(m_clock);
}

float GameHarness::BeginSessionPass(float dt)
{
    CSession& session = app.GetSession();
    session.BeginPass();
    m_clock += dt;
    // The main loop's arithmetic, so that a replay by the program itself
    // hands the game the very same frame times.
    const float now = session.ReadClock(m_clock);
    const float elapsed = now - m_lastReading;
    m_lastReading = now;
    return elapsed;
}

void GameHarness::EndSessionPass()
{
    app.GetSession().EndPass();
}

void GameHarness::SessionFocus(bool focused)
{
    const bool gained = focused && !app.IsActive();
    app.SetActive(focused);
    app.GetSession().NoteFocus(focused);
    if (gained)
        StartSessionClock();
}

void GameHarness::PressKey(int scanCode)
{
    input.Tap(scanCode);
    Frame();
    Frame();
}

void GameHarness::SetFocus(bool focused)
{
    app.WindowProc(nullptr, WM_ACTIVATE, focused ? WA_ACTIVE : WA_INACTIVE, 0);
}

void GameHarness::Frames(int count, float dt)
{
    for (int i = 0; i < count; ++i)
        Frame(dt);
}

CAppState* GameHarness::Top()
{
    return app.GetStateStack().Top();
}

std::string GameHarness::TopName()
{
    CAppState* top = Top();
    return top != nullptr ? top->GetName() : "";
}

std::size_t GameHarness::StackSize()
{
    return app.GetStateStack().GetSize();
}
