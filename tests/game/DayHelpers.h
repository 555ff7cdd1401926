#pragma once
// What many of the day's tests do before they look at something.

class GameHarness;
class GSGame;

// Lets the player settle (three frames), breaks spawner 1, in front of which
// a day starts, and presses the action key: the repair is under way after
// the fourth frame.
void BeginRepairAtSpawner1(GameHarness& game, GSGame& day);
