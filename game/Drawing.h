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
// Colours of the art's palette, for what the game draws itself: the
// outline, the red of the repair badge, a green and a white.
constexpr std::uint32_t OutlineDark = 0xFF1A1426;
constexpr std::uint32_t ShadowDark = 0xFF3A3050;
constexpr std::uint32_t BadgeRed = 0xFFD8344C;
constexpr std::uint32_t SignalGreen = 0xFF52B450;
constexpr std::uint32_t HighlightWhite = 0xFFF4F6FA;

// The section of that name at (x, y), magenta transparent.
void DrawNamedSection(IRenderDevice& renderer, int x, int y, const std::string& name);
// The frame that the animation position shows, at (x, y), magenta transparent.
void DrawAnimationFrame(IRenderDevice& renderer, int x, int y, const AnimationPosition& position);
// The handle of the game's font "TIG" (0 while the renderer has none).
int GameFont();
// An arrowhead in argb with a dark rim, its middle at (x, y), pointing the
// way of (dirX, dirY) (any length but 0); 22 pixels long.
void DrawArrowhead(IRenderDevice& renderer, float x, float y, float dirX, float dirY,
                   std::uint32_t argb);
