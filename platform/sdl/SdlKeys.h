#pragma once
// What a key of the SDL keyboard is called in key messages: its virtual-key
// code and its set-1 scan code. Internal to the platform layer.

#include <SDL.h>

struct KeyName
{
    int virtualKey; // 0: the key is not known
    int scanCode;   // set 1, without the extended flag
    bool extended;
};

// Letters and digits take their virtual key from the layout (the key code),
// everything else from the key's place (the scan code).
KeyName NameOfKey(SDL_Scancode scancode, SDL_Keycode keycode);
