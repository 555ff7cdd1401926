#pragma once
// The play of a day as one line of text: every field of the play state that
// a frame can change (clocks, the player, the machines, the parts), so that
// two days can be compared whole and a difference reads at a glance.

#include <string>

class GSGame;

std::string DescribePlay(const GSGame& day);
