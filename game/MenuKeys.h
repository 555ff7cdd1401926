#pragma once
// The keys that the menu screens share, the questions they ask the input
// device with them, and the line that tells which key goes on.

#include "framework/devices/InputDevice.h"

#include "platform/KeyCodes.h"

#include <initializer_list>
#include <string>

namespace MenuKeys
{
constexpr std::initializer_list<int> Up = {DIK_UP, DIK_NUMPAD8, INPUT_MENU_UP};
constexpr std::initializer_list<int> Down = {DIK_DOWN, DIK_NUMPAD2, INPUT_MENU_DOWN};
constexpr std::initializer_list<int> Choose = {DIK_SPACE, DIK_RETURN, DIK_NUMPADENTER,
                                               INPUT_MENU_CHOOSE, INPUT_MENU_CHOOSE_ALT};
} // namespace MenuKeys

// Whether one of the keys was pressed; asks no further once one was.
bool AnyKeyPressed(std::initializer_list<int> scanCodes);
// A choose key, or the player's jump or action key.
bool ChoosePressed();
// "Press Ctrl to continue", with the name of the key the player has on the
// action; empty without an input device, where no key goes on.
std::string ContinuePrompt();
