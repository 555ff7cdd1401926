#pragma once
// Drawing helpers shared by the states. Sections and fonts are looked up at
// the moment they are drawn: a renderer switch rebuilds them, so nothing
// from an earlier frame may be kept.

#include <cstdint>
#include <string>

class IRenderDevice;
struct AnimationPosition;

// Magenta: the colour key of every section the game draws.
constexpr std::uint32_t KeyColour = 0xFFFF00FF;
constexpr std::uint32_t TextWhite = 0xFFFFFFFF;

// The section of that name at (x, y), magenta transparent.
void DrawNamedSection(IRenderDevice& renderer, int x, int y, const std::string& name);
// The frame that the animation position shows, at (x, y), magenta transparent.
void DrawAnimationFrame(IRenderDevice& renderer, int x, int y, const AnimationPosition& position);
// The handle of the game's font "TIG" (0 while the renderer has none).
int GameFont();
