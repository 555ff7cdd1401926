#pragma once
// A section's drawing anchor: the pixel of the section that lands on the
// point given to DrawSection, so that a sprite can stand on a point (the
// player on the middle of its feet). It travels in SectionInfo::extra, the
// record's one field for the renderer: AnchorX in the low 16 bits, AnchorY in
// the high 16 bits, both signed.

#include "assets/Asset.h"

#include <cstdint>

inline std::int32_t PackAnchor(int x, int y)
{
    const std::uint32_t low = static_cast<std::uint16_t>(static_cast<std::int16_t>(x));
    const std::uint32_t high = static_cast<std::uint16_t>(static_cast<std::int16_t>(y));
    return static_cast<std::int32_t>((high << 16) | low);
}

inline int AnchorX(const SectionInfo& section)
{
    return static_cast<std::int16_t>(static_cast<std::uint32_t>(section.extra) & 0xFFFFu);
}

inline int AnchorY(const SectionInfo& section)
{
    return static_cast<std::int16_t>(static_cast<std::uint32_t>(section.extra) >> 16);
}
