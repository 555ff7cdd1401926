// The main loop: active and inactive passes, the fixed steps, the frame and
// the shutdown sequence.

#include "framework/VexelApp2d.h"

#include "assets/AssetLoader.h"
#include "foundation/Paths.h"
#include "framework/ScreenshotFiles.h"
#include "framework/ServiceNames.h"
#include "framework/Version.h"
#include "framework/devices/InputDevice.h"
#include "framework/devices/MusicDevice.h"
#include "framework/devices/RenderDevice.h"
#include "framework/devices/SoundDevice.h"

#include "platform/Clock.h"
#include "platform/Console.h"

int CVexelApp2d::Run()
{
    // Signals are turned into a close only while the loop can hear it.
    struct SignalsEnd
    {
        ~SignalsEnd() { SetConsoleCtrlHandler(&CVexelApp2d::OnStopSignal, FALSE); }
    } signalsEnd;
    if (m_renderer == nullptr)
        return 0;
    // The renderers pace the loop with sleeps, which Windows would otherwise
    // end only at its timer's 15.6 ms tick.
    struct FineTimer
    {
        FineTimer() { timeBeginPeriod(1); }
        ~FineTimer() { timeEndPeriod(1); }
        FineTimer(const FineTimer&) = delete;
        FineTimer& operator=(const FineTimer&) = delete;
    } fineTimer;
    PaintSplash();
    ConsolePrint("VexelApp Korvex %s InitInstance done", GetKorvexVersion());
    m_session.WatchWindow(m_subclassManager);
    if (!InitInstance())
        return m_session.Finish(m_exitCode);
    ResetClock();

    while (m_window != nullptr)
    {
        bool checkShutdown = true;
        // A replay runs its passes whatever the focus: the focus the game
        // sees is the recording's, and an inactive pass waits for messages.
        if (m_active || m_session.IsReplaying())
            ActivePass();
        else
            checkShutdown = InactivePass();
        if (checkShutdown && m_shutdownRequested)
            ShutDown();
    }

    if (m_menu != nullptr)
        DestroyMenu(m_menu);
    m_menu = nullptr;
    // A loop ended by a quit message from elsewhere skipped the shutdown
    // sequence; the devices still go before their libraries do.
    ReleaseDevices();
    return m_session.Finish(m_exitCode);
}

void CVexelApp2d::ResetClock()
{
    float now = Now();
    m_lastFrameTime = now;
    m_lastTickTime = now;
}

void CVexelApp2d::ActivePass()
{
    m_session.BeginPass();
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE))
    {
        BOOL result = GetMessageA(&message, nullptr, 0, 0);
        if (result == 0 || result == -1)
        {
            m_window = nullptr;
            break;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
        m_redrawAsked = true;
    }

    float now = Now();
    float elapsed = now - m_lastFrameTime;
    float backlog = now - m_lastTickTime;
    // An open console freezes the game: no frame time, and the step clock
    // restarts every pass.
    if (m_console.IsOpen())
    {
        elapsed = 0.0f;
        m_lastFrameTime = now;
        m_lastTickTime = now;
    }
    RunFixedSteps(now, backlog);
    m_lastFrameTime = now;

    if (IInputDevice* input = GetInputDevice())
        input->InputUpdate(elapsed);
    TakeScreenshotOnRequest();
    m_stack.UpdateFrame(elapsed);
    UpdateFrame(elapsed);
    if (m_gui != nullptr)
        m_gui->UpdateGui(static_cast<int>(now * 1000.0f));
    DeliverPending();
    if (m_session.ShouldDraw())
        DrawFrame();
    m_session.EndPass();
}

// Pays off the backlog in whole ticks and leaves the remainder for later. With a tick of 0.02 s
// and a backlog of 0.05 s, two steps run and m_lastTickTime moves on by 0.04 s, so about 0.01 s
// carries over.
int CVexelApp2d::RunFixedSteps(float now, float backlog)
{
    int count = 0;
    while (backlog >= m_tickLength)
    {
        if (++count > MaxStepsPerPass)
        {
            // Over the limit the remaining backlog is dropped, not postponed; otherwise steps
            // slower than real time would pile up more work on each pass.
            m_lastTickTime = now;
            return MaxStepsPerPass;
        }
        FixedStep();
        backlog -= m_tickLength;
        m_lastTickTime += m_tickLength;
    }
    return count;
}

void CVexelApp2d::FixedStep()
{
    m_stack.UpdateTick();
    UpdateTick();
    DeliverPending();
}

void CVexelApp2d::DeliverPending()
{
    if (GetEventQueue()->GetQueuedCount() > 0)
        m_redrawAsked = true;
    m_dispatcher.DrainReceivers();
    GetEventQueue()->ProcessEvents();
}

void CVexelApp2d::TakeScreenshotOnRequest()
{
    if (m_renderer == nullptr || m_inputDevice == nullptr ||
        !m_inputDevice->WasKeyPressed(ScreenshotKey))
        return;
    // An installed program's folder is not ours to write, and a full disk
    // takes no file: the save folder then does.
    SaveNumberedScreenshot({GetProgramPath("%s", ""), GetAppDataPath("")},
                           [this](const std::string& path)
                           { return m_renderer->SaveScreenshot(path); });
}

bool CVexelApp2d::TakeRedraw()
{
    // The input gate is asked every frame, so that what it saw goes with its
    // frame. A replay answers the game from its recording, not through the
    // gate: it draws every frame it draws.
    const bool input = m_gameInput.TakeInputSeen();
    return m_redrawAsked || input || m_session.IsReplaying() || m_console.IsOpen() ||
           !m_stack.IsStill() || (m_gui != nullptr && !m_gui->IsStill());
}

void CVexelApp2d::DrawFrame()
{
    if (m_renderer == nullptr)
        return;
    if (!TakeRedraw() && m_renderer->HoldsFrame())
    {
        // A still screen: shown again where the window needs it, and paced,
        // but neither recorded nor drawn.
        m_renderer->Present(nullptr, nullptr);
        return;
    }
    // Asked for again until a frame is really drawn.
    m_redrawAsked = true;
    if (!m_renderer->BeginFrame())
        return;
    m_redrawAsked = false;
    Render(m_renderer);
    DrawConsole();
    m_renderer->EndFrame();
    m_renderer->Present(nullptr, nullptr);
}

void CVexelApp2d::DrawConsole()
{
    if (m_console.IsOpen())
        m_console.Draw(m_renderer, m_clientHeight);
}

// Blocks until a message comes, so the loop neither steps nor draws by itself while inactive.
// False tells Run to skip the shutdown check for this pass.
bool CVexelApp2d::InactivePass()
{
    if (!m_inactiveSeen)
    {
        m_inactiveSeen = true;
        m_lastRepaintTick = GetTickCount();
    }
    MSG message{};
    BOOL result = GetMessageA(&message, nullptr, 0, 0);
    if (result == 0 || result == -1)
    {
        m_window = nullptr;
        return false;
    }
    // A message taken by IsDialogMessageA is already processed and must not be translated or
    // dispatched again.
    if (IsDialogMessageA(GetParent(message.hwnd), &message))
        return false;
    TranslateMessage(&message);
    DispatchMessageA(&message);
    // Unsigned subtraction survives the wrap of the tick counter: from 0xFFFFFF00 to 0x400 gives
    // 1280 ms. The test runs only after a message, so a quiet queue brings no repaint.
    if (GetTickCount() - m_lastRepaintTick > 1000)
    {
        if (m_window != nullptr)
            InvalidateRect(m_window, nullptr, FALSE);
        m_lastRepaintTick = GetTickCount();
    }
    return true;
}

void CVexelApp2d::ShutDown()
{
    // The request stays set; the sequence itself runs once.
    if (m_shutDownDone)
        return;
    // Set before the work starts, so a nested call made while the shutdown is announced or a state
    // is popped returns at once.
    m_shutDownDone = true;

    Dispatch(MSG_SHUTTING_DOWN);
    GetEventQueue()->SendEvent(EventName::ShuttingDown, Event());

    // States leave while the devices and the asset loader still exist, since their cleanup may use
    // them.
    while (!m_stack.IsEmpty())
        PopState();
    GetAssetLoader()->DestroyRuntimeAssets();

    ReleaseDevices();

    if (auto* loader = FindService<CAssetLoader>(ServiceName::AssetLoader))
    {
        loader->ReleaseAll();
        GetEnvironment()->RemoveService(ServiceName::AssetLoader);
    }

    GetEventQueue()->RemoveListener(&m_listener);
    // Sends WM_DESTROY before it returns; the handler posts the quit message that ends Run's loop.
    if (m_window != nullptr)
        DestroyWindow(m_window);
}
