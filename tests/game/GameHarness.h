#pragma once
// The game in-process, without a window: a CGameApp that is never created,
// the test assets, a recording renderer, sound and music device, and a
// scripted input device. Frame runs what a pass of the main loop runs for
// the game: the input update, every state's frame, the application's
// frame, the event delivery, then the drawing.

#include "game/AppSettings.h"
#include "game/GameApp.h"
#include "tests/game/RecordingDevices.h"
#include "tests/game/ScriptedInput.h"
#include "tests/game/TestAssets.h"

#include "platform/KeyCodes.h"

#include <optional>
#include <string>

class CAppState;

class GameHarness
{
public:
    // One frame at 60 Hz, the rate the tests play at.
    static constexpr float FrameTime = 1.0f / 60.0f;

    struct Options
    {
        bool withInput = true;
    };

    GameHarness() : GameHarness(Options{}) {}
    explicit GameHarness(Options options);
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // The default bindings, without InitInstance's music and menu.
    void UseDefaultBindings();
    // Pushes a new state of that name (with the parameters given) and
    // delivers the events its Init posted.
    CAppState* Start(const std::string& name);
    CAppState* Start(CAppState* state);

    void Frame(float dt = FrameTime);
    // A key pressed for one frame and let go in the next: two frames.
    void PressKey(int scanCode);
    // The window gains or loses the focus, as the platform reports it.
    void SetFocus(bool focused);
    void Frames(int count, float dt = FrameTime);
    // Runs frames until done() holds or limit frames have run; the frames run.
    template <class Done> int FramesUntil(Done done, int limit, float dt = FrameTime)
    {
        for (int frame = 1; frame <= limit; ++frame)
        {
            Frame(dt);
            if (done())
                return frame;
        }
        return -1;
    }

    // A pass of the main loop as a recorded or replayed session
    // (app.GetSession()) sees it. StartSessionClock is the loop's first
    // reading; BeginSessionPass starts a pass and reads the clock, dt after
    // the last reading (a replay reads the recording's), and returns the
    // frame's time, which the caller hands to Frame; EndSessionPass ends it.
    void StartSessionClock();
    float BeginSessionPass(float dt = FrameTime);
    void EndSessionPass();
    // Between a session's passes, the window's focus changes as
    // WM_ACTIVATE changes it: noted by the session, the loop's clocks
    // restarted when it is gained.
    void SessionFocus(bool focused);
    // The exit code the session ended the run with, if it did.
    std::optional<int> SessionEnd() const { return m_sessionHost.ended; }

    CAppState* Top();
    // The top state as that type, or null.
    template <class State> State* TopAs() { return dynamic_cast<State*>(Top()); }
    std::string TopName();
    std::size_t StackSize();

    // The binding of the default key of the action.
    int Binding(int action) { return app.Settings().GetBinding(action); }

    // Long runs may leave the drawing out.
    bool drawFrames = true;

    CGameApp app;
    TestAssets assets{app.GetAnimationTable()};
    RecordingRenderer renderer{assets};
    RecordingSound sound{assets};
    RecordingMusic music;
    ScriptedInput input;

private:
    // The main loop's part for a session: its clocks and its end.
    class SessionHost : public ISessionHost
    {
    public:
        explicit SessionHost(GameHarness& game) : m_game(game) {}
        void RestartClocks() override { m_game.StartSessionClock(); }
        bool HasFocus() const override { return m_game.app.IsActive(); }
        void SetFocus(bool focused) override { m_game.app.SetActive(focused); }
        void ToggleConsole() override {}
        bool IsConsoleOpen() const override { return false; }
        void EndRun(int exitCode) override { ended = exitCode; }

        std::optional<int> ended;

    private:
        GameHarness& m_game;
    };

    float m_clock = 0.0f;
    float m_lastReading = 0.0f;
    SessionHost m_sessionHost{*this};
};
