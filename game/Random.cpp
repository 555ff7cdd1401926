/*
 * Folds rand into 0..32767: a raw 32768 becomes 0, 32770 becomes 2.
 */
#include "game/Random.h"

#include <cstdlib>

int GameRandom()
{
    return std::rand() % 32768;
}
