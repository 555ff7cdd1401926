/*
 * Breaks the machine directly, but starts its repair through the key and a frame.
 */
#include "tests/game/DayHelpers.h"

#include "game/GSGame.h"
#include "tests/game/GameHarness.h"

void BeginRepairAtSpawner1(GameHarness& game, GSGame& day)
{
    game.Frames(3);
    day.Machine(Spawner1Index).broken = true;
    game.input.Tap(DIK_LCONTROL);
    game.Frame();
}
