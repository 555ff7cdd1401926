/*
 * Wraps the C library's shared generator, so other std::rand calls shift the sequence.
 */
#include "game/Random.h"

#include <cstdlib>
#include <ctime>

int GameRandom()
{
    return std::rand() % 32768;
}

void SeedGameRandom(std::uint32_t seed)
{
    std::srand(static_cast<unsigned>(seed));
}

std::uint32_t TimeSeed()
{
    return static_cast<std::uint32_t>(std::time(nullptr));
}
