#pragma once
/// \file
/// The command-line switches of a recorded or replayed session:
///
///   --record FILE         play as usual and record the session into FILE
///   --replay FILE         replay FILE instead of playing
///   --replay-speed X      1 the recording's own pace (the default), 2 twice
///                         as fast, 0 as fast as it goes
///   --replay-until STEP   stop the replay at that step and stay on screen
///   --seed N              the random seed of a recorded or played session
///                         (a replay takes the recording's)
///
/// A switch and its value are two arguments; every other argument is left
/// to whoever reads it.

#include "framework/recording/Session.h"

#include "platform/Export.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct SessionSwitches
{
    std::string recordPath;
    std::string replayPath;
    ReplayOptions replay;
    std::optional<std::uint32_t> seed;
};

/// false with a sentence in error for a switch without its value, a value
/// that is not one, both --record and --replay, or a replay's switch
/// without --replay.
KORVEX_API bool ReadSessionSwitches(const std::vector<std::string>& arguments,
                                    SessionSwitches& switches, std::string& error);

/// Starts the recording or the replay the switches ask for (nothing when
/// they ask for neither); false with a sentence in error.
KORVEX_API bool ApplySessionSwitches(const SessionSwitches& switches, CSession& session,
                                     std::string& error);
