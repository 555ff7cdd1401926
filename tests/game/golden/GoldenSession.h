#pragma once
// The golden recording: the bot's five days (make_golden_session made it),
// and the seed it was played with.

#include <cstdint>

inline constexpr std::uint32_t GoldenSeed = 20240214;
inline constexpr const char* GoldenSessionFile = "five-days.session";
