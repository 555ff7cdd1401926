/*
 * Plays the game without drawing, through GameHarness's session passes, either to record a session
 * or to replay one. RecordBotDays lets a FloorBot work the keys during a day and PressOn between
 * days, then copies the session's counts before finishing it. ReplayRecording loads its settings
 * from the recording's header and runs passes until the session stops replaying or the limit is
 * reached.
 */
#include "tests/game/BotSession.h"

#include "foundation/MemoryStream.h"
#include "game/GSDone.h"
#include "game/GSGame.h"
#include "game/StateParams.h"
#include "tests/game/FloorBot.h"
#include "tests/game/GameHarness.h"

namespace
{
// Five days and their results are some 66,000 frames.
constexpr int MostFrames = 100000;

// On the results: the day's hearts counted, on to the next day; in the
// ending, once the heart has risen out of view, back to the menu.
void PressOn(GameHarness& game, GSDone& done, BotDays& days)
{
    if (done.IsEndingStarted())
    {
        // Kept once set, since the phase is looked at anew in each frame and moves on.
        days.endingSeen = days.endingSeen || done.GetPhase() == GSDone::PhaseHeartRises;
        if (done.HeartY() <= -64.0f)
            game.input.Tap(DIK_ESCAPE);
        return;
    }
    if (GetIntParam(done, "Achieved") == 0)
        game.input.Tap(DIK_LCONTROL);
}
} // namespace

BotDays RecordBotDays(const std::string& path, int days, std::uint32_t seed)
{
    GameHarness game;
    game.drawFrames = false;
    game.UseDefaultBindings();
    // As in the program: the session is chosen before the menu starts.
    CSession& session = game.app.GetSession();
    BotDays played;
    if (!session.Record(path, played.problem))
        return played;
    game.Start("GSMenu");
    game.app.ChooseSeed(seed);
    game.app.StartSession();
    game.StartSessionClock();
    FloorBot bot(game);

    game.input.Tap(DIK_RETURN);
    for (int frame = 0; frame < MostFrames; ++frame)
    {
        const float dt = game.BeginSessionPass();
        auto* day = game.TopAs<GSGame>();
        // Read before the frame, because the frame that ends the day may also take its state away;
        // after the frame the pointer is only compared.
        const int achieved = day != nullptr ? day->Achieved() : 0;
        if (day != nullptr)
            bot.BeforeFrame(dt);
        game.Frame(dt);
        if (day != nullptr)
            bot.AfterFrame();
        game.EndSessionPass();
        if (day != nullptr && game.Top() != day)
            played.hearts.push_back(achieved);
        // Fewer than five days stop as soon as the last one has ended; five go on through the
        // ending until the menu is back.
        if (static_cast<int>(played.hearts.size()) == days && days < 5)
            break;
        if (played.hearts.size() == 5 && game.TopName() == "GSMenu")
            break;
        if (auto* done = game.TopAs<GSDone>())
            PressOn(game, *done, played);
    }
    played.repairs = bot.RepairsStarted();
    played.surprises = bot.Surprises();
    played.steps = session.Steps();
    played.passes = session.Passes();
    session.Finish(0);
    return played;
}

ReplayRun ReplayRecording(std::vector<std::uint8_t> bytes, const ReplayOptions& options,
                          std::uint64_t maxPasses)
{
    GameHarness game;
    game.drawFrames = false;
    CSession& session = game.app.GetSession();
    ReplayRun run;
    if (!session.Replay(std::move(bytes), "the recording", options, run.problem))
        return run;
    // What the program's start does in a replay: the recording's settings.
    const std::vector<std::uint8_t>& settings = session.RecordedHeader().settings;
    CMemoryStream in(settings.data(), static_cast<unsigned>(settings.size()), OPEN_READ);
    game.app.Settings().LoadSettings(in);
    game.Start("GSMenu");
    game.app.StartSession();
    game.StartSessionClock();

    while (session.IsReplaying() && session.Passes() < maxPasses)
    {
        game.Frame(game.BeginSessionPass());
        game.EndSessionPass();
    }
    // Paused means that the session is still a replay but no longer replaying, and has no end
    // status. A run cut off by maxPasses while still replaying is therefore not paused.
    run.paused = session.IsReplay() && !session.IsReplaying() && !game.SessionEnd();
    run.status = game.SessionEnd();
    run.steps = session.Steps();
    run.passes = session.Passes();
    return run;
}
