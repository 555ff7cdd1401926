#pragma once
// The game's random numbers: 0..32767 from the standard library's rand,
// whatever the C library's RAND_MAX, so that every "mod n" choice sees the
// same range everywhere. The application seeds the generator once at
// start-up, from the clock, from --seed, or from the recording it replays;
// the same seed gives the same breakdowns.

#include <cstdint>

int GameRandom();
void SeedGameRandom(std::uint32_t seed);
// The current time in seconds, for a game that no one asked to repeat.
std::uint32_t TimeSeed();
