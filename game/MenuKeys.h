#pragma once
// The keys that the menu screens share, as DirectInput scan codes, and the
// questions they ask the input device with them.

#include <initializer_list>

namespace MenuKeys
{
constexpr int Escape = 1;
constexpr int Left = 203;
constexpr int Right = 205;
// Cursor up, numeric pad 8, and 221.
constexpr std::initializer_list<int> Up = {200, 72, 221};
// Cursor down, numeric pad 2, and 222.
constexpr std::initializer_list<int> Down = {208, 80, 222};
// Space, Return, numeric pad Enter, 223 and 224.
constexpr std::initializer_list<int> Choose = {57, 28, 156, 223, 224};
} // namespace MenuKeys

// Whether one of the keys was pressed; asks no further once one was.
bool AnyKeyPressed(std::initializer_list<int> scanCodes);
// A choose key, or the player's jump or action key.
bool ChoosePressed();
