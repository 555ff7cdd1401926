// The game played for half an hour of its own time, fast-forwarded in
// process by the bot of tests/game, which repairs every breakdown: five days
// to the ending, back to the menu, and again. A day leaves nothing behind:
// every day starts with the memory in use that an earlier day started with
// (the first round, while the bot learns the floor, is not counted), and in
// a sanitizer build nothing is leaked once the game is gone.

#include "game/GSDone.h"
#include "game/GSGame.h"
#include "game/StateParams.h"
#include "tests/game/FloorBot.h"
#include "tests/game/GameHarness.h"
#include "tests/support/ForeignLeaks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#if defined(KORVEX_HAS_LSAN)
// The sanitizer runtime's count of the bytes the program holds (gcc ships
// no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace
{
// Half an hour of days; the first round of five days comes on top, while
// the bot still learns where it can stand and its own memory grows.
constexpr float SoakSeconds = 30.0f * 60.0f;
constexpr int Days = 5;
// What a day may differ by at its start: allocator rounding and the
// recording devices' bookkeeping, far below what a day allocates.
constexpr long Slack = 16 * 1024;

long BytesInUse()
{
#if defined(KORVEX_HAS_LSAN)
    return static_cast<long>(__sanitizer_get_current_allocated_bytes());
#else
    return static_cast<long>(mallinfo2().uordblks);
#endif
}

// What the recording devices hold: they keep a line per sound call, which
// is the test's memory, not the game's.
long RecordedBytes(const std::vector<std::string>& events)
{
    long bytes = static_cast<long>(events.capacity() * sizeof(std::string));
    for (const std::string& event : events)
        if (event.capacity() > std::string().capacity())
            bytes += static_cast<long>(event.capacity() + 1);
    return bytes;
}

struct DayStart
{
    int round;
    int day;
    long bytes;
    int places;
};

// Plays from the menu through five days and the ending back to the menu;
// each day's start is measured in its first frame. The game time played
// in days is added to playedSeconds.
void PlayFiveDays(GameHarness& game, FloorBot& bot, int round, std::vector<DayStart>& starts,
                  float& playedSeconds)
{
    game.input.Tap(DIK_RETURN);
    game.Frame();
    ASSERT_EQ(game.TopName(), "GSGame");
    GSGame* measured = nullptr;
    int day = 0;
    for (int frame = 0; frame < 200000 && game.TopName() != "GSMenu"; ++frame)
    {
        if (auto* playing = game.TopAs<GSGame>())
        {
            if (playing != measured)
            {
                measured = playing;
                game.sound.Clear();
                starts.push_back({round, ++day,
                                  BytesInUse() - RecordedBytes(game.sound.Events()) -
                                      RecordedBytes(game.music.Events()),
                                  bot.PlaceCount()});
            }
            bot.BeforeFrame(GameHarness::FrameTime);
            game.Frame();
            bot.AfterFrame();
            playedSeconds += GameHarness::FrameTime;
            continue;
        }
        measured = nullptr;
        auto* done = game.TopAs<GSDone>();
        ASSERT_NE(done, nullptr) << "the day ended in " << game.TopName();
        game.Frame();
        if (game.Top() != done)
            continue;
        if (done->IsEndingStarted())
        {
            if (done->HeartY() <= -64.0f)
                game.input.Tap(DIK_ESCAPE);
            continue;
        }
        if (GetIntParam(*done, "Achieved") == 0)
            game.input.Tap(DIK_LCONTROL);
    }
    ASSERT_EQ(game.TopName(), "GSMenu");
    ASSERT_EQ(day, Days);
}

TEST(Soak, HalfAnHourOfDaysKeepsTheMemoryFlatAndLeaksNothing)
{
    std::vector<DayStart> starts;
    float soakSeconds = 0.0f;
    {
        auto game = std::make_unique<GameHarness>();
        game->drawFrames = false;
        game->UseDefaultBindings();
        game->Start("GSMenu");
        std::srand(20240214);
        FloorBot bot(*game);

        float learning = 0.0f;
        PlayFiveDays(*game, bot, 0, starts, learning);
        for (int round = 1; soakSeconds < SoakSeconds && !HasFatalFailure(); ++round)
            PlayFiveDays(*game, bot, round, starts, soakSeconds);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(bot.Surprises(), 0);
    }

    // Each day starts with what the first day with the same map of the floor
    // started with: the bot's map may still grow now and then.
    const DayStart* reference = nullptr;
    for (const DayStart& start : starts)
    {
        std::printf("round %d day %d: %ld bytes in use, %d places known\n", start.round, start.day,
                    start.bytes, start.places);
        if (start.round == 0)
            continue;
        if (reference == nullptr || start.places != reference->places)
            reference = &start;
        EXPECT_LE(start.bytes - reference->bytes, Slack)
            << "round " << start.round << " day " << start.day;
    }
    ASSERT_NE(reference, nullptr);
    EXPECT_GE(soakSeconds, SoakSeconds);

#if defined(KORVEX_HAS_LSAN)
    // The game and its states are gone: whatever is unreachable now leaked.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}
} // namespace
