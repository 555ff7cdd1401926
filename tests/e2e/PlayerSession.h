#pragma once
// The player's session that the Linux program (XvfbSessionTest.cpp) and the
// Windows one under wine (wine/WineSessionTest.cpp) are both played
// through with real X keys, and what it leaves in settings.dat.

#include "tests/e2e/Screens.h"
#include "tests/e2e/XKeys.h"

#include <functional>
#include <string>

// From the title menu: the options with the music turned down one step, a
// day with its HUD where the player walks right and jumps, the console with
// a=1 and set, and back to the title menu. `shoot` presses F3 and gives the
// screenshot.
void PlayOptionsADayAndTheConsole(XKeys& keys, const std::function<Screenshot()>& shoot);

// settings.dat as that session leaves it on a first start: 50 bytes, the
// music at 70, the sound at 100, the default keys.
void ExpectSettingsOfTheSession(const std::string& path);
