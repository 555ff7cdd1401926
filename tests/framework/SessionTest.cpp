// A session recorded and replayed by the calls the main loop makes: the
// replay hands back the clock, the console and the input of the recording
// where they happened, checks every digest, and ends the run with its own
// status: 0 all matched, 3 at the first mismatch (stderr names the step, the
// group and both values), 4 stopped before the end; or stops at the step
// asked and leaves the game frozen.

#include "framework/recording/Session.h"
#include "framework/SubclassManager.h"
#include "tests/support/SessionFiles.h"
#include "tests/support/TempFolder.h"

#include "platform/Input.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class Host : public ISessionHost
{
public:
    void RestartClocks() override
    {
        ++restarts;
        if (session != nullptr)
            restartReadings.push_back(session->ReadClock(-1.0f));
    }
    bool HasFocus() const override { return focused; }
    void SetFocus(bool focus) override
    {
        focused = focus;
        focusSeen.push_back(focus);
    }
    void ToggleConsole() override
    {
        consoleOpen = !consoleOpen;
        toggles.push_back(consoleOpen);
    }
    bool IsConsoleOpen() const override { return consoleOpen; }
    void EndRun(int exitCode) override { ended.push_back(exitCode); }

    CSession* session = nullptr;
    bool focused = true;
    std::vector<bool> focusSeen;
    int restarts = 0;
    std::vector<float> restartReadings;
    bool consoleOpen = false;
    std::vector<bool> toggles;
    std::vector<int> ended;
};

class Lines : public CMessageReceiver
{
public:
    bool HandleMessage(const AppMessage& message) override
    {
        if (message.type == MSG_CONSOLE_LINE)
            lines.push_back(message.text);
        return false;
    }
    std::vector<std::string> lines;
};

// Holds Right, and presses Return in the frames the test says.
class Keys : public IInputDevice
{
public:
    bool Init(IEnvironment*, HWND) override { return true; }
    bool Release() override { return true; }
    void InputUpdate(float) override {}
    bool WasKeyPressed(int scanCode) override { return scanCode == 28 && pressReturn; }
    int KeyToBinding(int scanCode) override { return scanCode; }
    bool IsBindingDown(int binding) override { return binding == 205; }
    bool WasBindingPressed(int) override { return false; }
    int GetPressedBinding() override { return 0; }
    bool AcceptBinding(int) override { return true; }
    void ConfirmBinding(int) override {}
    std::string GetBindingName(int) override { return ""; }
    bool IsShiftDown() override { return false; }

    bool pressReturn = false;
};

// The loop as the session sees it; the game's state is two numbers that
// every step moves on, the digest's two groups (SmallHeader's).
struct Loop
{
    CMessageDispatcher dispatcher;
    CSubclassManager chain;
    Host host;
    CSession session{dispatcher, host};
    Keys keys;
    float clock = 0.0f;
    std::uint64_t place = 0;

    Loop() { host.session = &session; }
    // What the program does once the session is chosen: its window is
    // watched, the game names its start, the loop takes its first reading.
    void Start()
    {
        session.WatchWindow(chain);
        session.Start(SmallHeader());
        session.ReadClock(clock);
    }
    // One pass: its clock, the questions of the frame, steps of the game.
    std::string Pass(int steps, std::uint64_t drift = 0)
    {
        session.BeginPass();
        clock += 1.0f / 60;
        const float now = session.ReadClock(clock);
        IInputDevice* input = session.InputFor(&keys);
        input->InputUpdate(0.016f);
        std::string seen = std::to_string(now) + " " + std::to_string(input->IsBindingDown(205)) +
                           std::to_string(input->WasKeyPressed(28));
        for (int step = 0; step < steps; ++step)
        {
            ++place;
            session.SimulationStep(
                [&] {
                    return std::vector<std::uint64_t>{place + drift, place * 10};
                });
        }
        session.EndPass();
        return seen;
    }
    void Window(UINT message, WPARAM wParam) { chain.Dispatch(nullptr, message, wParam, 0); }
    void Console(int type, int param1, const std::string& text = "")
    {
        AppMessage message;
        message.type = type;
        message.param1 = param1;
        message.text = text;
        dispatcher.Dispatch(message);
    }
};

class SessionTest : public testing::Test
{
protected:
    // Records passes with one step each, Return pressed in the third, the
    // console used in the fourth, the focus lost in the fifth and found
    // again before the sixth; what the game saw in each pass.
    std::vector<std::string> Record(int passes)
    {
        Loop loop;
        std::string error;
        EXPECT_TRUE(loop.session.Record(m_file, error)) << error;
        loop.Start();
        std::vector<std::string> seen;
        for (int pass = 0; pass < passes; ++pass)
        {
            loop.keys.pressReturn = pass == 2;
            if (pass == 3)
            {
                loop.Console(MSG_CONSOLE_TOGGLED, 1);
                loop.Console(MSG_CONSOLE_LINE, 0, "a=1");
                loop.Console(MSG_CONSOLE_TOGGLED, 0);
            }
            // The application notes the window's focus as its WM_ACTIVATE
            // comes; coming back after 40 s away it restarts its clocks.
            if (pass == 4)
                loop.session.NoteFocus(false);
            if (pass == 5)
            {
                loop.session.NoteFocus(true);
                loop.clock += 40.0f;
                loop.session.ReadClock(loop.clock);
            }
            seen.push_back(loop.Pass(1));
        }
        EXPECT_EQ(loop.session.Finish(7), 7) << "a recording keeps the game's status";
        return seen;
    }

    void Replay(Loop& loop, const ReplayOptions& options = {})
    {
        std::string error;
        ASSERT_TRUE(loop.session.Replay(m_file, options, error)) << error;
        loop.session.SetRealTime([this] { return m_realTime; },
                                 [this](double seconds)
                                 {
                                     m_slept += seconds;
                                     m_realTime += seconds;
                                 });
        loop.Start();
    }

    TempFolder m_folder;
    std::string m_file = m_folder.File("test.session");
    double m_realTime = 100.0;
    double m_slept = 0;
};

TEST_F(SessionTest, AReplayHandsTheGameWhatTheRecordingSawWhereItSawIt)
{
    const std::vector<std::string> recorded = Record(8);
    Loop loop;
    Lines lines;
    loop.dispatcher.AddReceiver(&lines);
    Replay(loop);
    EXPECT_EQ(loop.session.RecordedHeader().seed, SmallHeader().seed);
    // The real clock and keys count for nothing: the recording's do.
    loop.clock = 1000.0f;
    std::vector<std::string> replayed;
    for (std::size_t pass = 0; pass < recorded.size(); ++pass)
        replayed.push_back(loop.Pass(1));
    EXPECT_EQ(replayed, recorded);
    EXPECT_EQ(loop.host.toggles, (std::vector<bool>{true, false}));
    // The focus the recording started with, then lost and found again.
    EXPECT_EQ(loop.host.focusSeen, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(lines.lines, std::vector<std::string>{"a=1"});
    // The clocks restarted once, with the reading taken on the way back.
    ASSERT_EQ(loop.host.restartReadings.size(), 1u);
    EXPECT_GT(loop.host.restartReadings[0], 40.0f);
    EXPECT_EQ(loop.host.ended, std::vector<int>{CSession::Matched});
    EXPECT_EQ(loop.session.Finish(0), CSession::Matched);
}

TEST_F(SessionTest, AMismatchEndsTheRunNamingTheStepTheGroupAndBothValues)
{
    Record(8);
    Loop loop;
    Replay(loop);
    testing::internal::CaptureStderr();
    for (int pass = 0; pass < 8 && loop.session.IsReplaying(); ++pass)
        loop.Pass(1, pass >= 5 ? 1 : 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(loop.host.ended, std::vector<int>{CSession::Mismatched});
    EXPECT_NE(said.find("does not match at step 6 (pass 6)"), std::string::npos) << said;
    EXPECT_NE(said.find("first: recorded 0x0000000000000006, replayed 0x0000000000000007"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("second:"), std::string::npos) << said;
    EXPECT_NE(said.find("the last check that matched was at step 4"), std::string::npos) << said;
    EXPECT_EQ(loop.session.Finish(0), CSession::Mismatched);
}

struct StepsCase
{
    const char* name;
    // Steps the replay takes in the pass the recording took its second.
    int steps;
    const char* said;
};

// clang-format off
const StepsCase StepsCases[] = {
    {"Fewer", 0, "the recording took step 2 in this pass, the replay only got to step 1"},
    {"More",  3, "does not match at step 4 (pass 2): the replay got here in this pass"},
};
// clang-format on

class SessionSteps : public SessionTest, public testing::WithParamInterface<StepsCase>
{
};

TEST_P(SessionSteps, AReplayWhoseStepsFallElsewhereDoesNotMatch)
{
    Record(4);
    Loop loop;
    Replay(loop);
    testing::internal::CaptureStderr();
    loop.Pass(1);
    loop.Pass(GetParam().steps);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(loop.host.ended, std::vector<int>{CSession::Mismatched});
    EXPECT_NE(said.find(GetParam().said), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(Session, SessionSteps, testing::ValuesIn(StepsCases),
                         [](const testing::TestParamInfo<StepsCase>& steps)
                         { return std::string(steps.param.name); });

TEST_F(SessionTest, UntilAStepTheReplayStopsThereAndTheGameStandsStill)
{
    Record(8);
    Loop loop;
    ReplayOptions options;
    options.until = 3;
    Replay(loop, options);
    testing::internal::CaptureStderr();
    loop.Pass(1);
    loop.Pass(1);
    const std::string last = loop.Pass(1);
    EXPECT_FALSE(loop.session.IsReplaying());
    EXPECT_TRUE(loop.session.IsReplay());
    // Frozen: the clock gives its last reading, the keys nothing, whatever
    // the real ones do.
    loop.clock += 5.0f;
    EXPECT_EQ(loop.Pass(0).substr(0, last.find(' ')), last.substr(0, last.find(' ')));
    EXPECT_FALSE(loop.session.InputFor(&loop.keys)->IsBindingDown(205));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("stopped at step 3 (pass 3) as asked"), std::string::npos) << said;
    EXPECT_TRUE(loop.host.ended.empty()) << "the game stays on screen";
    EXPECT_EQ(loop.session.Finish(0), CSession::Matched);
}

TEST_F(SessionTest, ClosingTheWindowStopsAReplayWithStatusFour)
{
    Record(8);
    Loop loop;
    Replay(loop);
    loop.Pass(1);
    testing::internal::CaptureStderr();
    loop.Window(WM_CLOSE, 0);
    loop.Console(MSG_SHUTTING_DOWN, 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("stopped at step 1 (pass 1 of 8), before the recording's end"),
              std::string::npos)
        << said;
    EXPECT_EQ(loop.session.Finish(0), CSession::Interrupted);
}

TEST_F(SessionTest, AGameThatEndsBeforeItsRecordingDoesNotMatch)
{
    Record(8);
    Loop loop;
    Replay(loop);
    loop.Pass(1);
    testing::internal::CaptureStderr();
    loop.Console(MSG_SHUTTING_DOWN, 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("the game ends here, the recording goes on to pass 8"), std::string::npos)
        << said;
    EXPECT_EQ(loop.session.Finish(0), CSession::Mismatched);
}

// The messages that reach the handler behind the session's.
std::vector<UINT> g_reached;

LRESULT Behind(void*, HWND, UINT message, WPARAM, LPARAM)
{
    g_reached.push_back(message);
    return 0;
}

TEST_F(SessionTest, AReplayKeepsTheRealWindowsFocusAndConsoleKeysFromTheGame)
{
    Record(2);
    Loop loop;
    loop.chain.AddHandler("Game", nullptr, &Behind);
    Replay(loop);
    g_reached.clear();
    loop.Window(WM_ACTIVATE, WA_INACTIVE);
    loop.Window(WM_KEYDOWN, VK_F11);
    loop.Window(WM_CHAR, 'a');
    loop.Window(WM_KEYDOWN, VK_LEFT);
    EXPECT_EQ(g_reached, std::vector<UINT>{WM_KEYDOWN});
    loop.Pass(1);
    loop.Pass(1);
    // Over, the window is the developer's again.
    g_reached.clear();
    loop.Window(WM_ACTIVATE, WA_INACTIVE);
    EXPECT_EQ(g_reached, std::vector<UINT>{WM_ACTIVATE});
    loop.session.Finish(0);
    EXPECT_EQ(loop.chain.HandlerNames(), std::vector<std::string>{"Game"});
}

struct PaceCase
{
    const char* name;
    float speed;
    // Of the recording's seconds, what the replay waits.
    double waited;
};

// clang-format off
const PaceCase PaceCases[] = {
    {"OwnPace",     1.0f, 1.0},
    {"TwiceAsFast", 2.0f, 0.5},
    {"AsFastAsItGoes", 0.0f, 0.0},
};
// clang-format on

class SessionPace : public SessionTest, public testing::WithParamInterface<PaceCase>
{
};

TEST_P(SessionPace, AReplayWaitsForItsPassesAsTheSpeedSays)
{
    Record(3);
    Loop loop;
    ReplayOptions options;
    options.speed = GetParam().speed;
    Replay(loop, options);
    // Each pass itself takes no real time.
    for (int pass = 0; pass < 3; ++pass)
        loop.Pass(1);
    EXPECT_NEAR(m_slept, GetParam().waited * 3.0 / 60, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Session, SessionPace, testing::ValuesIn(PaceCases),
                         [](const testing::TestParamInfo<PaceCase>& pace)
                         { return std::string(pace.param.name); });

TEST_F(SessionTest, AFastReplayDrawsAFewFramesASecond)
{
    // Sixty passes a second recorded; replayed with 1 ms of real time each.
    {
        Loop loop;
        std::string error;
        ASSERT_TRUE(loop.session.Record(m_file, error));
        loop.Start();
        for (int pass = 0; pass < 600; ++pass)
            loop.Pass(0);
        loop.session.Finish(0);
    }
    Loop loop;
    ReplayOptions options;
    options.speed = 0.0f;
    Replay(loop, options);
    int drawn = 0;
    for (int pass = 0; pass < 600; ++pass)
    {
        loop.session.BeginPass();
        loop.session.ReadClock(0);
        m_realTime += 0.001;
        drawn += loop.session.ShouldDraw() ? 1 : 0;
        loop.session.EndPass();
    }
    EXPECT_GE(drawn, 5);
    EXPECT_LE(drawn, 8);
}

TEST_F(SessionTest, AFileThatCannotBeUsedIsRefusedWithASentence)
{
    Loop loop;
    std::string error;
    EXPECT_FALSE(loop.session.Replay(m_folder.File("missing.session"), {}, error));
    EXPECT_NE(error.find("missing.session cannot be read"), std::string::npos) << error;
    const DamagedSession damaged = DamagedSessions().at(3);
    EXPECT_FALSE(loop.session.Replay(damaged.bytes, "newer.session", {}, error));
    EXPECT_NE(error.find("newer.session was recorded by a newer version"), std::string::npos)
        << error;
    EXPECT_FALSE(loop.session.Record(m_folder.File("no/such/folder.session"), error));
    EXPECT_NE(error.find("cannot be written: its folder is not there"), std::string::npos) << error;
    EXPECT_FALSE(loop.session.IsReplay());
    EXPECT_FALSE(loop.session.IsRecording());
}
} // namespace
