#pragma once
// The play state's digest, which a recorded session keeps and a replay
// checks: one FNV-1a value per group of fields, so that a replay that
// strays says which group strayed. Only the simulation enters it (what the
// rules and the keys decide), never what is merely drawn: animations, the
// view offset, anything of the drawing.
//
//   player    position, support, direction and jump flags, jump and fall
//   parts     every part on the belts, in list order
//   machines  the six machines in machine order: broken, timers, recipes,
//             colours, what the combiner holds
//   clocks    day, money, quota and count, the shift's, breakdowns' and
//             repair's clocks, the step accumulator, the day's target

#include <cstdint>
#include <string>
#include <vector>

class GSGame;

// Fixed steps of the floor (0.02 s each) between two digests.
inline constexpr std::uint32_t PlayDigestInterval = 25;

// The groups' names, in the order of PlayDigest's values.
const std::vector<std::string>& PlayDigestGroups();

std::vector<std::uint64_t> PlayDigest(const GSGame& day);
