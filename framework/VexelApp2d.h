#pragma once
/// \file
/// The application object: it creates the window, loads the device plug-ins,
/// runs the fixed-step main loop and takes everything down again in a fixed
/// order. The game derives its application from it and overrides the hooks
/// (InitInstance, Render, UpdateFrame, UpdateTick, WindowProc...). There is one
/// application per process; everything runs on the thread that calls Run.
///
/// Main loop: each pass pumps the window messages, runs fixed steps of 0.05 s
/// for the time that has built up (at most 20 a pass; a larger backlog is
/// dropped, so after a stall the game runs slower instead of racing to catch
/// up), updates the input device, takes a screenshot on F3, updates the states
/// and draws one frame. While the window is inactive the loop sleeps in
/// GetMessageA and repaints about once a second.
///
/// Plug-ins are loaded by file name from the program folder, each device into
/// a slot of its own (DeviceSlot.h); see VexelApp2dDevices.cpp for the
/// fallbacks (silent sound and music devices, the plain renderer when the
/// accelerated one fails).

#include "assets/Animation.h"
#include "assets/Asset.h"
#include "foundation/Log.h"
#include "framework/Console.h"
#include "framework/ConsoleCommands.h"
#include "framework/DeviceSlot.h"
#include "framework/EventQueue.h"
#include "framework/GlobalRegistry.h"
#include "framework/GuiRoot.h"
#include "framework/InputGate.h"
#include "framework/Logger.h"
#include "framework/MessageDispatcher.h"
#include "framework/StateStack.h"
#include "framework/SubclassManager.h"
#include "framework/recording/Session.h"

#include "platform/Export.h"
#include "platform/KeyCodes.h"
#include "platform/Window.h"

#include <functional>
#include <list>
#include <string>

class IRenderDevice;
class ISoundDevice;
class IMusicDevice;

class KORVEX_API CVexelApp2d : public IStateTarget
{
public:
    /// The length of one fixed step and the most steps one pass may run.
    static constexpr float TickLength = 0.05f;
    static constexpr int MaxStepsPerPass = 20;
    /// The key that asks for a screenshot.
    static constexpr int ScreenshotKey = DIK_F3;

    /// Registers the services "AssetLoader", "GlobalRegistry", "GlobalQueue",
    /// "ImageLoader", "SubclassManager" and "Logger" and the App.* events.
    CVexelApp2d();
    /// Unregisters the App.* events and removes the services it registered,
    /// then pops whatever states are left.
    virtual ~CVexelApp2d();
    CVexelApp2d(const CVexelApp2d&) = delete;
    CVexelApp2d& operator=(const CVexelApp2d&) = delete;

    /// The state stack's operations (see StateStack.h).
    virtual bool HandleMessage(const AppMessage& message);
    void PushState(CAppState* state) override;
    virtual void PopState();
    void ChangeState(CAppState* state) override;
    void PushStateOnStack(CAppState* state) override;
    virtual void RemoveStateFromStack(CAppState* state);

    /// Builds the splines and animations of the asset project.
    virtual bool InitInstance();
    /// From WM_DESTROY: stops the console from executing lines.
    virtual void OnDestroy();
    /// The main loop; returns the exit code. Without a renderer it returns 0
    /// at once.
    virtual int Run();
    virtual void Render(IRenderDevice* renderer) = 0;
    virtual void UpdateFrame(float elapsed) = 0;
    virtual void UpdateTick();
    virtual LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    /// Opens the window (client area width x height), shows the splash, reads
    /// the command line and korvex.cfg and loads the plug-ins. False, with a
    /// log line, when the window cannot be made or no renderer could be
    /// loaded; the reason is also told on stderr in a plain sentence.
    bool Create(int style, int width, int height, int bitsPerPixel, const std::string& title,
                int splashBitmapId, int iconId, int menuId);

    /// Seconds of the high-resolution clock, counted from its first use in
    /// the process. Any thread may call it; none is pinned to a processor.
    static float GetAbsoluteTime();

    /// Asset lookups through the "AssetLoader" service.
    /// An empty section (no image, all 0) with an error line when unknown.
    SectionInfo Section(const std::string& name);
    /// 0 when there is no such font (or it is not built).
    int Font(const std::string& name);
    /// 0 when there is no such sound (or it is not built).
    int SoundId(const std::string& name);
    /// {index, 0, 0} of the animation; {0, 0, 0} with an error line when unknown.
    AnimationPosition AnimationPos(const std::string& name);
    /// The section of the frame the position shows.
    SectionInfo AnimationSection(const AnimationPosition& position);

    /// Plug-in switching. Each releases the current device (its service
    /// entry and library too) before it loads the named one; no name only
    /// drops the device. A sound or music library that cannot be loaded (no
    /// name, no file, not a library, or its device fails Init) leaves the
    /// silent device in its place; one that loads but hands out no device
    /// leaves none, and the result is null. Each switch sends its change
    /// message (MSG_RENDERER_CHANGED, ...) once; the input device's only when
    /// a device started.
    IRenderDevice* SwitchRenderer(const char* fileName);
    ISoundDevice* SwitchSound(const char* fileName);
    IMusicDevice* SwitchMusic(const char* fileName);
    IInputDevice* SwitchInput(const char* fileName);
    /// Switches between the accelerated and the plain renderer; false when
    /// the accelerated one was asked for and could not be started.
    bool SetAcceleration(bool on);

    IRenderDevice* GetRenderer() const { return m_renderer.Get(); }
    /// Never null: where no sound or music device is loaded the silent one
    /// answers, so game code need not test.
    ISoundDevice* GetSoundDevice() const { return m_soundDevice.GetOrSilent(); }
    IMusicDevice* GetMusicDevice() const { return m_musicDevice.GetOrSilent(); }
    /// The input device as the game sees it: nothing is pressed or held while
    /// the console has the keys (see InputGate.h). Null without a device.
    /// While a session is recorded it notes the answers; a replay answers
    /// from the recording, device or not (recording/Session.h).
    IInputDevice* GetInputDevice() const
    {
        return SessionInputFor(m_inputDevice != nullptr ? &m_gameInput : nullptr);
    }
    // What the game is to ask in place of a device (a test's own): the
    // device itself unless a session is recorded or replayed.
    IInputDevice* SessionInputFor(IInputDevice* device) const { return m_session.InputFor(device); }

    /// The next frame is drawn anew, for a change of the picture that no
    /// state, console or GUI tells of (framework/README.md).
    void RequestRedraw() { m_redrawAsked = true; }

    /// Ends the main loop after the current pass, with the exit code.
    void RequestShutdown(int exitCode);
    bool IsShutdownRequested() const { return m_shutdownRequested; }
    int GetExitCode() const { return m_exitCode; }

    HWND GetWindow() const { return m_window; }
    bool IsWindowed() const { return m_windowed; }
    bool IsAccelerated() const { return m_accelerated; }
    bool IsActive() const { return m_active; }
    // Sets what IsActive answers, and nothing else: a replay gives the game
    // the recording's focus (the window's own does not count then).
    void SetActive(bool active) { m_active = active; }
    bool IsSoundSilent() const { return m_soundDevice.HoldsSilent(); }
    bool IsConsoleOpen() const { return m_console.IsOpen(); }
    int GetClientWidth() const { return m_clientWidth; }
    int GetClientHeight() const { return m_clientHeight; }
    const std::string& GetSoundPluginName() const { return m_soundPluginName; }
    const std::string& GetMusicPluginName() const { return m_musicPluginName; }
    const std::string& GetCommandLine() const { return m_commandLine; }
    const std::list<std::string>& GetArguments() const { return m_arguments; }
    bool GetShowSystemCursor() const { return m_showSystemCursor; }
    void SetShowSystemCursor(bool show) { m_showSystemCursor = show; }

    CStateStack& GetStateStack() { return m_stack; }
    CMessageDispatcher& GetMessageDispatcher() { return m_dispatcher; }
    CGlobalRegistry& GetGlobalRegistry() { return m_globalRegistry; }
    CConsoleLog& GetConsoleLog() { return m_consoleLog; }
    CLogger& GetLogger() { return m_logger; }
    CSubclassManager& GetSubclassManager() { return m_subclassManager; }
    CConsole& GetConsole() { return m_console; }
    // The session recorded or replayed in this run, if any.
    CSession& GetSession() { return m_session; }
    const CSession& GetSession() const { return m_session; }
    AnimationTable& GetAnimationTable() { return m_animations; }

    /// The application whose window is being created or runs; the framework
    /// window procedure hands messages to it.
    static CVexelApp2d* GetCurrent() { return s_current; }

protected:
    using Clock = std::function<float()>;

    /// The clock the main loop reads (GetAbsoluteTime unless replaced, for
    /// instance by a test that needs exact times); a replay's readings are
    /// the recording's.
    void SetClock(Clock clock) { m_clock = std::move(clock); }
    float Now() const { return m_session.ReadClock(m_clock ? m_clock() : GetAbsoluteTime()); }

    /// Pieces of Run, in the order a pass uses them.
    /// Both clocks of the loop start at now.
    void ResetClock();
    void ActivePass();
    /// false when the loop ends or a dialog took the message: no shutdown
    /// check after this pass.
    bool InactivePass();
    /// Runs fixed steps while backlog holds one (at most MaxStepsPerPass; a
    /// larger backlog is dropped); returns how many ran.
    int RunFixedSteps(float now, float backlog);
    /// One fixed step: the top state, the application, the receivers' kept
    /// messages, then the queued events.
    void FixedStep();
    void DeliverPending();
    void TakeScreenshotOnRequest();
    /// BeginFrame, Render, the console, EndFrame, Present; nothing when the
    /// renderer skips the frame. A still screen is only presented again.
    void DrawFrame();
    /// Whether anything may have changed the picture since it was drawn.
    bool TakeRedraw();
    /// Announces the shutdown, pops every state and releases the runtime
    /// assets, the devices and their libraries, the assets, then the window.
    void ShutDown();
    void PaintSplash();

    /// Called by Create once the window exists and the GUI root is made,
    /// before the splash: the place for objects that need the window.
    virtual void OnWindowCreated();
    /// The GUI root (null when no GUI is linked); a game's Render draws it
    /// after its states with DrawGui.
    IGuiRoot* GetGuiRoot() const { return m_gui; }
    void DrawGui(IRenderDevice* renderer)
    {
        if (m_gui != nullptr)
            m_gui->DrawGui(renderer);
    }

    /// korvex.cfg, then the default plug-ins.
    void LoadPlugins();
    /// The sentence on stderr when no renderer could be loaded.
    void ReportNoRenderer(const std::string& caption) const;

    float GetLastFrameTime() const { return m_lastFrameTime; }
    float GetLastTickTime() const { return m_lastTickTime; }

private:
    /// Hears the App.* events and turns them into stack changes, shutdown
    /// requests and renderer toggles.
    class CAppListener : public CEventListener
    {
    public:
        explicit CAppListener(CVexelApp2d& app) : m_app(app) {}
        bool OnEvent(const Event& event) override;

    private:
        CVexelApp2d& m_app;
    };

    /// What the console commands may ask of the application.
    class CConsoleHost : public IConsoleHost
    {
    public:
        explicit CConsoleHost(CVexelApp2d& app) : m_app(app) {}
        void RequestShutdown(int exitCode) override { m_app.RequestShutdown(exitCode); }
        void SwitchRenderer(const char* fileName) override { m_app.SwitchRenderer(fileName); }

    private:
        CVexelApp2d& m_app;
    };

    // What a replay asks of the application.
    class CSessionHost : public ISessionHost
    {
    public:
        explicit CSessionHost(CVexelApp2d& app) : m_app(app) {}
        void RestartClocks() override { m_app.ResetClock(); }
        bool HasFocus() const override { return m_app.IsActive(); }
        void SetFocus(bool focused) override { m_app.SetActive(focused); }
        void ToggleConsole() override { m_app.ToggleConsole(); }
        bool IsConsoleOpen() const override { return m_app.IsConsoleOpen(); }
        void EndRun(int exitCode) override { m_app.RequestShutdown(exitCode); }

    private:
        CVexelApp2d& m_app;
    };

    static LRESULT FrameworkWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    /// SIGINT, SIGTERM, SIGHUP: the first closes the window, the next ends
    /// the process.
    static BOOL OnStopSignal(DWORD ctrlType);
    static LRESULT HandlerCallback(void* object, HWND window, UINT message, WPARAM wParam,
                                   LPARAM lParam);

    bool OnAppEvent(const Event& event);
    /// The steps of every switch: drop what the slot holds, then load the
    /// named plug-in and start its device, falling back as the slot's rules
    /// say. failure, when given, learns why the named file left no device.
    template <class Interface>
    Interface* SwitchSlot(CDeviceSlot<Interface>& slot, const char* fileName,
                          std::string* failure = nullptr);
    /// Leaves the slot with its silent device, or empty.
    template <class Interface> Interface* VacateSlot(CDeviceSlot<Interface>& slot);
    /// Registers the slot's new device and starts it; false when it did not start.
    template <class Interface> bool StartInSlot(CDeviceSlot<Interface>& slot);
    bool StartDevice(IRenderDevice& renderer);
    bool StartDevice(ISoundDevice& sound);
    bool StartDevice(IMusicDevice& music);
    bool StartDevice(IInputDevice& input);
    /// Renderer, sound, music, input, in that order, each released before its
    /// service is removed.
    void ReleaseDevices();
    void Dispatch(int type, int param1 = 0);
    // F11: opens or closes the console, and the GUI's input with it.
    void ToggleConsole();
    void Invalidate();
    void DrawConsole();
    void PaintWindow();
    void SetWindowState(HWND window);

    static CVexelApp2d* s_current;

    /// Built first so that the five state events get the lowest ids.
    CStateStack m_stack;
    CConsoleLog m_consoleLog;
    CGlobalRegistry m_globalRegistry;
    CMessageDispatcher m_dispatcher;
    CConsoleHost m_consoleHost{*this};
    CConsoleCommands m_consoleCommands{&m_consoleHost};
    CAppListener m_listener{*this};
    AnimationTable m_animations;
    HWND m_window = nullptr;

    int m_changeStateId = 0;
    int m_pushStateId = 0;
    int m_popStateId = 0;
    int m_shutDownId = 0;
    int m_pushStateOnStackId = 0;
    int m_toggleAccelerationId = 0;
    int m_toggleWindowModeId = 0;
    int m_shuttingDownId = 0;

    CLogger m_logger;
    CSubclassManager m_subclassManager;

    Clock m_clock;
    float m_lastFrameTime = 0.0f;
    float m_lastTickTime = 0.0f;
    float m_tickLength = TickLength;

    int m_exitCode = 0;

    int m_clientWidth = 0;
    int m_clientHeight = 0;
    int m_bitsPerPixel = 0;
    int m_windowStyle = 0;

    std::string m_commandLine;
    std::string m_soundPluginName;
    std::string m_musicPluginName;

    bool m_windowed = true;
    bool m_active = false;
    bool m_accelerated = true;

    int m_iconId = 0;
    int m_splashBitmapId = 0;

    /// What tells the four device slots apart (VexelApp2dDevices.cpp).
    static const DeviceRules<IRenderDevice> s_rendererRules;
    static const DeviceRules<ISoundDevice> s_soundRules;
    static const DeviceRules<IMusicDevice> s_musicRules;
    static const DeviceRules<IInputDevice> s_inputRules;
    CDeviceSlot<IRenderDevice> m_renderer{s_rendererRules};
    CDeviceSlot<ISoundDevice> m_soundDevice{s_soundRules};
    CDeviceSlot<IMusicDevice> m_musicDevice{s_musicRules};
    CDeviceSlot<IInputDevice> m_inputDevice{s_inputRules};
    IGuiRoot* m_gui = nullptr;
    /// Handed out by a const accessor, as the device pointers are.
    mutable CInputGate m_gameInput{m_inputDevice.DevicePointer(), m_dispatcher};

    /// Holds the console's open flag, input line and font handle.
    CConsole m_console{m_dispatcher, m_consoleLog};
    CSessionHost m_sessionHost{*this};
    // Handed out and read by const accessors, as the input gate is.
    mutable CSession m_session{m_dispatcher, m_sessionHost};
    bool m_shutdownRequested = false;
    bool m_shutDownDone = false;
    /// Something reached the game since the last frame drawn (a window
    /// message, an event) or RequestRedraw asked.
    bool m_redrawAsked = true;

    HMENU m_menu = nullptr;
    HINSTANCE m_instance = nullptr;
    HCURSOR m_arrowCursor = nullptr;
    bool m_showSystemCursor = true;

    std::list<std::string> m_arguments;

    /// Renderer files tried and why each failed, for the stderr sentence.
    std::list<std::string> m_rendererFailures;
    DWORD m_lastRepaintTick = 0;
    bool m_inactiveSeen = false;
    bool m_classRegistered = false;
};
