// Sessions of the game: the bot's five days recorded once (the golden
// recording) replay step for step on every run; a day recorded now replays
// to the same digests, stops where it is asked to, and with one answer of
// its input changed stops at the first check after it, naming what
// differs. The play state's digest takes the simulation and nothing drawn.

#include "game/GSGame.h"
#include "game/PlayDigest.h"
#include "game/StateParams.h"
#include "tests/game/BotSession.h"
#include "tests/game/GameHarness.h"
#include "tests/game/RecordingFloorHost.h"
#include "tests/game/golden/GoldenSession.h"
#include "tests/support/SessionFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
ReplayOptions AsFastAsItGoes()
{
    ReplayOptions options;
    options.speed = 0.0f;
    return options;
}

// The step of the last digest in the recording. It searches from the back because the final passes
// may hold no digest; a recording without digests gives 0.
std::uint64_t LastCheck(const ReadBackSession& session)
{
    for (auto pass = session.passes.rbegin(); pass != session.passes.rend(); ++pass)
        if (!pass->digests.empty())
            return pass->digests.back().step;
    return 0;
}

TEST(GoldenSession, TheBotsFiveDaysReplayStepForStep)
{
    // Made by make_golden_session (tests/README.md): when a change of the
    // rules is meant to change the game, make it again.
    const Bytes golden = ReadFileBytes(std::string(KORVEX_GOLDEN_DIR) + "/" + GoldenSessionFile);
    const ReadBackSession recorded = ReadSessionBytes(golden);
    ASSERT_EQ(recorded.error, "");
    ASSERT_TRUE(recorded.endMark);
    EXPECT_EQ(recorded.header.seed, GoldenSeed);

    const ReplayRun run = ReplayRecording(golden, AsFastAsItGoes(), recorded.passes.size() + 1);
    ASSERT_EQ(run.problem, "");
    EXPECT_EQ(run.status, CSession::Matched);
    EXPECT_EQ(run.passes, recorded.passes.size());
    // The replay may take further steps after the last digest, so that step is a lower bound and
    // not an exact count.
    EXPECT_GE(run.steps, LastCheck(recorded));
    // A recording that is too short would still replay to a match, so its length is checked by
    // itself.
    EXPECT_GT(LastCheck(recorded), 50000u) << "five days are some 52,000 steps";
}

class RecordedDay : public testing::Test
{
protected:
    // Runs once for the suite, so the tests share one recorded day. The bytes are read into memory
    // before the folder goes out of scope, and no test needs the file. A test that changes them
    // works on a copy, or the others would replay its change.
    static void SetUpTestSuite()
    {
        TempFolder folder;
        const std::string path = folder.File("day.session");
        s_played = RecordBotDays(path, 1, 7);
        s_bytes = ReadFileBytes(path);
    }

    static BotDays s_played;
    static Bytes s_bytes;
};

BotDays RecordedDay::s_played;
Bytes RecordedDay::s_bytes;

TEST_F(RecordedDay, ReplaysToTheSameDigests)
{
    // SetUpTestSuite stores the outcome of the recording without checking it; a day that could not
    // be recorded is reported here.
    ASSERT_EQ(s_played.problem, "");
    ASSERT_EQ(s_played.hearts.size(), 1u);
    EXPECT_GE(s_played.repairs, 1) << "a day with a repair";
    const ReplayRun run = ReplayRecording(s_bytes, AsFastAsItGoes(), s_played.passes + 1);
    EXPECT_EQ(run.status, CSession::Matched);
    EXPECT_EQ(run.passes, s_played.passes);
    EXPECT_EQ(run.steps, s_played.steps);
}

TEST_F(RecordedDay, StopsAtTheStepAskedAndStaysThere)
{
    ReplayOptions options = AsFastAsItGoes();
    options.until = 1234;
    const ReplayRun run = ReplayRecording(s_bytes, options, s_played.passes + 1);
    EXPECT_TRUE(run.paused);
    // The replay was halted before it could come to a verdict, so there is neither a match nor a
    // mismatch to report.
    EXPECT_FALSE(run.status);
    EXPECT_EQ(run.steps, 1234u);
}

TEST_F(RecordedDay, WithOneAnswerChangedStopsAtTheFirstCheckAfterItNamingWhatDiffers)
{
    // The first pass in which the player was walking right: the answer
    // becomes "not held".
    const ReadBackSession recorded = ReadSessionBytes(s_bytes);
    ASSERT_EQ(recorded.error, "");
    std::size_t changed = 0;
    // Also serves as the "found" mark: the break below leaves just the inner loop, and the outer
    // one ends because offset is no longer 0.
    std::size_t offset = 0;
    for (std::size_t pass = 0; pass < recorded.passes.size() && offset == 0; ++pass)
        for (const InputAnswers& asked : recorded.passes[pass].answers)
            if (asked.query == InputQuery::IsBindingDown && asked.answers.front().value == 1)
            {
                changed = pass;
                offset = asked.offsets.front();
                break;
            }
    ASSERT_NE(offset, 0u);
    Bytes bytes = s_bytes;
    // Makes sure the offset really leads to the answer's own byte in the file before it is
    // overwritten; a wrong offset would damage something else and the mismatch would prove
    // nothing.
    ASSERT_EQ(bytes[offset], 1);
    bytes[offset] = 0;

    // The mismatch is described on stderr, so the capture has to be in place before the replay
    // starts.
    testing::internal::CaptureStderr();
    const ReplayRun run = ReplayRecording(bytes, AsFastAsItGoes(), s_played.passes + 1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(run.status, CSession::Mismatched);
    // Worked out from the untouched recording: the first check at or after the changed pass is the
    // earliest place where the difference can be noticed.
    const std::uint64_t step = FirstCheckFrom(recorded, changed);
    EXPECT_EQ(run.steps, step);
    // The space after the number matters: without it, step 120 would also be found in a message
    // about step 1200.
    EXPECT_NE(said.find("does not match at step " + std::to_string(step) + " "), std::string::npos)
        << said;
    EXPECT_NE(said.find("player: recorded 0x"), std::string::npos) << said;
}

TEST(SessionReplay, AMenuChosenWithTheMouseReplaysWithoutAPointer)
{
    TempFolder folder;
    // The recording game lives in a block of its own, so it is gone before the replaying one is
    // made.
    const std::string path = folder.File("mouse.session");
    {
        GameHarness game;
        game.UseDefaultBindings();
        std::string error;
        // Recording and replay are set up in the same order: Record or Replay, then the first
        // state, StartSession, the clock, and after that the passes.
        ASSERT_TRUE(game.app.GetSession().Record(path, error)) << error;
        game.Start("GSMenu");
        game.app.StartSession();
        game.StartSessionClock();
        // "Options" pointed at and clicked.
        game.input.Click(300, 421);
        for (int pass = 0; pass < 3; ++pass)
        {
            // BeginSessionPass supplies the time the frame runs with, and EndSessionPass closes
            // the pass after it; the three calls belong together in this order.
            game.Frame(game.BeginSessionPass());
            game.EndSessionPass();
        }
        ASSERT_EQ(game.TopName(), "GSOptions");
        game.app.GetSession().Finish(0);
    }

    GameHarness game;
    CSession& session = game.app.GetSession();
    std::string error;
    ASSERT_TRUE(session.Replay(ReadFileBytes(path), path, AsFastAsItGoes(), error)) << error;
    game.Start("GSMenu");
    game.app.StartSession();
    game.StartSessionClock();
    // No click is queued for this game. If it still ends in the options, the choice came from the
    // recording.
    while (session.IsReplaying())
    {
        game.Frame(game.BeginSessionPass());
        game.EndSessionPass();
    }
    EXPECT_EQ(game.SessionEnd(), CSession::Matched);
    EXPECT_EQ(game.TopName(), "GSOptions");
}

TEST(SessionReplay, ADayPausedByTheFocusLeavingReplaysAsItWas)
{
    TempFolder folder;
    const std::string path = folder.File("focus.session");
    const auto passes = [](GameHarness& game, int count)
    {
        for (int pass = 0; pass < count; ++pass)
        {
            game.Frame(game.BeginSessionPass());
            game.EndSessionPass();
        }
    };
    // Declared outside the block so that the count outlives the recording game and can be compared
    // with the replay's.
    std::uint64_t steps = 0;
    {
        GameHarness game;
        game.UseDefaultBindings();
        std::string error;
        ASSERT_TRUE(game.app.GetSession().Record(path, error)) << error;
        auto* day = static_cast<GSGame*>(game.Start("GSGame"));
        game.app.StartSession();
        game.StartSessionClock();
        game.SessionFocus(true);
        passes(game, 60);
        // The window loses the focus: the day pauses, and stays paused when
        // it comes back, until P.
        game.SessionFocus(false);
        passes(game, 30);
        game.SessionFocus(true);
        passes(game, 30);
        // Thirty passes after the focus came back the day must still be paused; P is tapped after
        // this, so the pause cannot have ended by the key.
        ASSERT_TRUE(day->IsPaused());
        game.input.Tap(DIK_P);
        passes(game, 60);
        ASSERT_FALSE(day->IsPaused());
        steps = game.app.GetSession().Steps();
        game.app.GetSession().Finish(0);
    }

    GameHarness game;
    game.UseDefaultBindings();
    CSession& session = game.app.GetSession();
    std::string error;
    ASSERT_TRUE(session.Replay(ReadFileBytes(path), path, AsFastAsItGoes(), error)) << error;
    game.Start("GSGame");
    game.app.StartSession();
    game.StartSessionClock();
    // Neither the focus changes nor the tap on P are repeated here, so the pause and its end have
    // to come out of the recording. A day that ran on through the pause would show in the step
    // count below.
    while (session.IsReplaying())
        passes(game, 1);
    EXPECT_EQ(game.SessionEnd(), CSession::Matched);
    EXPECT_EQ(session.Steps(), steps);
}

struct DigestCase
{
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    std::function<void(GSGame&)> change;
    // Which of the groups the change shows in; -1 for none.
    int group;
};

// The numbers are positions in PlayDigestGroups(): 0 for the player, 1 for the parts, 2 for the
// machines, 3 for money and day. A change has to differ from what the day starts with; setting a
// value it already has would leave the digest equal and fail the case.
const DigestCase DigestCases[] = {
    {"PlayerPosition", [](GSGame& day) { day.Player().x += 1; }, 0},
    {"PlayerFlag", [](GSGame& day) { day.Player().movingRight = true; }, 0},
    {"PartOnTheBelt", [](GSGame& day) { day.Parts().emplace_back(); }, 1},
    {"PartMoved", [](GSGame& day) { day.Parts().back().progress += 0.5f; }, 1},
    {"MachineBroken", [](GSGame& day) { day.Machine(PackerIndex).broken = true; }, 2},
    {"SprayerColour", [](GSGame& day) { day.Machine(Sprayer2Index).colour = ColourBlue; }, 2},
    {"Money", [](GSGame& day) { SetIntParam(day, "Money", 500); }, 3},
    {"Day", [](GSGame& day) { SetIntParam(day, "Level", 2); }, 3},
    // Only drawn.
    {"Animation", [](GSGame& day) { day.Player().animName = "Player.Walk.R"; }, -1},
    {"AnimationFrame", [](GSGame& day) { day.Player().animPos.time += 40.0f; }, -1},
    {"Platform", [](GSGame& day) { day.Objects()[10].animName = "Shine"; }, -1},
};

class PlayDigestCase : public testing::TestWithParam<DigestCase>
{
};

TEST_P(PlayDigestCase, ShowsAChangeInItsGroupOnly)
{
    // The day asks the application for the window's focus when it starts.
    GameHarness game;
    // Declared before the day, which is built on it, so that it is destroyed after it.
    RecordingFloorHost host;
    GSGame day(host);
    day.Init();
    // Added before the first digest is taken, because PartMoved changes the last part and calling
    // back() on an empty list is undefined.
    day.Parts().emplace_back();
    const std::vector<std::uint64_t> before = PlayDigest(day);
    ASSERT_EQ(before.size(), PlayDigestGroups().size());
    GetParam().change(day);
    const std::vector<std::uint64_t> after = PlayDigest(day);
    // A group must differ exactly when it is the one the case names. For PartMoved that is group 1
    // and the others stay equal; -1 equals no index, so a change that is only drawn must leave
    // them all alone.
    for (std::size_t group = 0; group < before.size(); ++group)
        EXPECT_EQ(before[group] != after[group], static_cast<int>(group) == GetParam().group)
            << PlayDigestGroups()[group];
}

// The tests are listed as, for example, Session/PlayDigestCase.ShowsAChangeInItsGroupOnly/Money.
INSTANTIATE_TEST_SUITE_P(Session, PlayDigestCase, testing::ValuesIn(DigestCases),
                         [](const testing::TestParamInfo<DigestCase>& digest)
                         { return std::string(digest.param.name); });

TEST(PlayDigest, EveryFixedStepOfTheFloorIsASimulationStepOfTheSession)
{
    GameHarness game;
    game.UseDefaultBindings();
    game.Start("GSGame");
    // 0.1 s: five steps of 0.02 s.
    game.Frame(0.1f + 1e-4f);
    // The extra 0.0001 s in the frame covers float rounding, which could leave the fifth step just
    // short; it is far too little for a sixth.
    EXPECT_EQ(game.app.GetSession().Steps(), 5u);
}
} // namespace
