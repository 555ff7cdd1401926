#pragma once
// Readable names of bindings for the options screen: a key as the player's
// keyboard layout labels it ("A", "Left", "Ctrl"), mouse buttons ("Mouse
// Left") and pad buttons ("Pad A"). Texts are Latin-1, as all the engine's.

#include <string>

std::string BindingName(int binding);
