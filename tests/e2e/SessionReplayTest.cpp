// Recorded sessions end to end. Under Xvfb with real X keys a player
// records a day with a repair; the program replays it headless to the same
// digests, exit 0, and the same file with one answer changed stops with
// exit 3 at the first check after it, naming that step. Headless, the
// program replays the golden recording that tests/game made in process,
// and a replay asked to stop at a step stays on screen until it is closed.

#include "framework/recording/Session.h"
#include "game/GameObject.h"
#include "game/Random.h"
#include "tests/e2e/XvfbGame.h"
#include "tests/support/SessionFiles.h"

#include <signal.h>

namespace
{
const std::vector<std::string> Headless = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=dummy"};

// Five days replayed as fast as they go take some 14 s in a sanitizer build
// alone, and several times that among the other tests.
constexpr Deadline ReplayDeadline = std::chrono::seconds(300);

// Where spawner 1 is drawn while the view is at the start of the floor.
constexpr int SpawnerOneX = 89;
constexpr int SpawnerOneY = 64;

// The first seed whose first breakdown is spawner 1's, the machine the
// player starts in front of: a day's first repair needs no walking.
std::uint32_t SeedBreakingSpawnerOneFirst()
{
    for (std::uint32_t seed = 1;; ++seed)
    {
        SeedGameRandom(seed);
        // The breakdown's time, then the machine among the six.
        GameRandom();
        if (GameRandom() % MachineCount == Spawner1Index)
            return seed;
    }
}

std::vector<std::string> ReplayFast(const std::string& file)
{
    return {"--replay", file, "--replay-speed", "0"};
}

class SessionUnderXvfb : public XvfbGame
{
protected:
    bool BadgeOnSpawnerOne() { return Shoot().RepairBadgeAt(SpawnerOneX, SpawnerOneY); }

    // The program replays the file headless: its exit status and output.
    std::pair<std::optional<int>, std::string> Replay(const std::string& file)
    {
        GameRun replay;
        EXPECT_TRUE(replay.Start({m_folder + "/ambrel", ReplayFast(file), {}, Headless, ""}));
        const std::optional<int> status = replay.WaitForExit(ReplayDeadline);
        return {status, replay.Output()};
    }
};

TEST_F(SessionUnderXvfb, ADayWithARepairReplaysAndAChangedAnswerStopsAtTheStepItChanges)
{
    const std::string file = m_run.File("day.session");
    const std::uint32_t seed = SeedBreakingSpawnerOneFirst();
    ASSERT_TRUE(m_run.Start({m_folder + "/ambrel",
                             {"--record", file, "--seed", std::to_string(seed)},
                             {},
                             {"DISPLAY=" + m_server->Display(), "SDL_VIDEODRIVER=x11", NoLeakCheck},
                             ""}));
    ASSERT_TRUE(m_keys->Focus("Ambrel", StartDeadline)) << m_run.Output();
    ASSERT_TRUE(WaitForTitleOnScreen(m_server->Display(), StartDeadline)) << m_run.Output();

    // Into the day, a jump, and the wait for the first breakdown (25
    // seconds in): screenshots until spawner 1 wears its badge.
    m_keys->Press({"Return", "Up"});
    ASSERT_EQ(Shoot().Shows(), Screen::Play) << m_run.Output();
    ASSERT_TRUE(WaitUntil([this] { return BadgeOnSpawnerOne(); }, std::chrono::seconds(90)))
        << m_run.Output();
    // The repair key in front of it, and the two seconds of the repair.
    m_keys->Hold("ctrl", std::chrono::milliseconds(700));
    ASSERT_TRUE(WaitUntil([this] { return !BadgeOnSpawnerOne(); }, std::chrono::seconds(30)))
        << m_run.Output();
    m_keys->Press({"Escape", "Escape"});
    ASSERT_EQ(m_run.WaitForExit(ExitDeadline), 0) << m_run.Output();

    const auto [status, said] = Replay(file);
    EXPECT_EQ(status, CSession::Matched) << said;
    EXPECT_NE(said.find("every check matched"), std::string::npos) << said;

    // The first pass in which the repair key was down: now it was not.
    const Bytes recorded = ReadFileBytes(file);
    const ReadBackSession session = ReadSessionBytes(recorded);
    ASSERT_EQ(session.error, "");
    std::size_t pass = 0;
    std::size_t offset = 0;
    for (; pass < session.passes.size() && offset == 0; ++pass)
        for (const InputAnswers& asked : session.passes[pass].answers)
            if (asked.query == InputQuery::IsBindingDown && asked.argument == DIK_LCONTROL &&
                asked.answers.front().value == 1)
                offset = asked.offsets.front();
    ASSERT_NE(offset, 0u) << "the repair key is in the recording";
    const std::uint64_t step = FirstCheckFrom(session, pass - 1);
    ASSERT_NE(step, 0u);
    Bytes changed = recorded;
    changed[offset] = 0;
    const std::string changedFile = m_run.File("changed.session");
    WriteFileBytes(changedFile, changed);

    const auto [changedStatus, changedSaid] = Replay(changedFile);
    EXPECT_EQ(changedStatus, CSession::Mismatched) << changedSaid;
    EXPECT_NE(changedSaid.find("does not match at step " + std::to_string(step) + " ("),
              std::string::npos)
        << "the first check after pass " << pass << ":\n"
        << changedSaid;
}

TEST(SessionHeadless, TheGoldenRecordingMadeInProcessReplaysInTheProgram)
{
    GameRun replay;
    ASSERT_TRUE(replay.Start(
        {BuildProgramFile("ambrel"), ReplayFast(KORVEX_GOLDEN_SESSION), {}, Headless, ""}));
    EXPECT_EQ(replay.WaitForExit(ReplayDeadline), CSession::Matched) << replay.Output();
    EXPECT_NE(replay.Output().find("every check matched"), std::string::npos) << replay.Output();
}

TEST(SessionHeadless, StoppedAtAStepTheReplayStaysOnScreenUntilItIsClosed)
{
    GameRun replay;
    std::vector<std::string> arguments = ReplayFast(KORVEX_GOLDEN_SESSION);
    arguments.insert(arguments.end(), {"--replay-until", "5000"});
    ASSERT_TRUE(replay.Start({BuildProgramFile("ambrel"), arguments, {}, Headless, ""}));
    ASSERT_TRUE(replay.WaitForOutput("stopped at step 5000", StartDeadline)) << replay.Output();
    EXPECT_TRUE(replay.IsRunning());
    // Closed as the system closes it: a replay that matched so far.
    kill(replay.Pid(), SIGTERM);
    EXPECT_EQ(replay.WaitForExit(ExitDeadline), CSession::Matched) << replay.Output();
}
} // namespace
