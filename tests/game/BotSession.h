#pragma once
// Sessions in process: the bot's days (FloorBot) played as a recorded
// session, and a recorded session replayed, both through GameHarness's
// session passes, which do what the main loop does for a session. The
// golden recording (tests/game/golden/) is made by the first and replayed
// by the second on every test run.

#include "framework/recording/Session.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct BotDays
{
    // Why the session could not be recorded or replayed; empty when it was.
    std::string problem;
    // Each day that ended, the hearts delivered on it.
    std::vector<int> hearts;
    int repairs = 0;
    // Moves that did not land where they were tried (should be none).
    int surprises = 0;
    std::uint64_t steps = 0;
    std::uint64_t passes = 0;
    bool endingSeen = false;
};

// From the title menu the bot plays `days` days (five: on through the
// ending and back to the menu) at 60 frames a second, recording the session
// into path. The seed is the game's random seed.
BotDays RecordBotDays(const std::string& path, int days, std::uint32_t seed);

struct ReplayRun
{
    std::string problem;
    // The status the replay ended the run with; none when it did not end
    // within the passes allowed (or stopped at its "until" step).
    std::optional<int> status;
    std::uint64_t steps = 0;
    std::uint64_t passes = 0;
    // Still on screen, stopped where it was asked to.
    bool paused = false;
};

// Replays the recording from the title menu, as the program does, for at
// most maxPasses passes.
ReplayRun ReplayRecording(std::vector<std::uint8_t> bytes, const ReplayOptions& options,
                          std::uint64_t maxPasses);
