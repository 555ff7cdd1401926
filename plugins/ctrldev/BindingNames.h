#pragma once
// Readable names of bindings for the options screen: a key as the player's
// keyboard layout labels it, else by a name of ours ("Left", "Ctrl"), mouse
// buttons ("Mouse Left") and pad buttons ("Pad A"). Texts are Latin-1, as
// all the engine's.

#include <string>

class IInputSource;

std::string BindingName(int binding, const IInputSource& source);
