#pragma once
// A DirectInput key code as the rest of Windows knows the key: the scan code
// bits of a key message's lParam, its virtual key, the keyboard layout's name.

#include "platform/Win32Types.h"

#include <string>

// Bits 16..23 the scan code, bit 24 the extended flag, as in WM_KEYDOWN.
LPARAM KeyMessageBits(int code);
// The virtual key of the key on the player's layout, 0 if none.
int VirtualKeyOf(int code);
// GetKeyNameText's name of the key ("A", "Ö", "Strg", "Left"), in Latin-1;
// empty where it gives none or one that Latin-1 cannot write.
std::string LayoutKeyName(int code);
