#pragma once
// The game's random numbers: 0..32767 from the standard library's rand,
// whatever the C library's RAND_MAX, so that every "mod n" choice sees the
// same range everywhere. The application seeds rand once at start-up; tests
// seed it with srand for a repeatable run.
int GameRandom();
