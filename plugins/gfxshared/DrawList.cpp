/*
 * Records fills and blits for later drawing and keeps a running hash of them. Fill and Blit drop
 * what cannot be seen and pass the rest to Add, which stores the command and mixes its fields into
 * m_fingerprint. The hash is FNV-1a, so the order of commands counts, and Clear has to reset list
 * and hash together.
 */
#include "plugins/gfxshared/DrawList.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr std::uint64_t FnvOffset = 14695981039346656037ULL;
constexpr std::uint64_t FnvPrime = 1099511628211ULL;

std::uint64_t BitsOf(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Whether the target covers the centre of at least one pixel inside clip.
bool ReachesClip(const PixelRectF& target, const PixelRect& clip)
{
    // Pixel centres lie at .5; one on the left edge counts, one on the right edge does not. A
    // target from 0.6 to 1.4 gives ceil(0.1) = 1 and ceil(0.9) = 1, so no centre; 0.4 to 1.2 gives
    // 0 and 1, so pixel 0.
    const float left = std::max(target.x, static_cast<float>(clip.x));
    const float top = std::max(target.y, static_cast<float>(clip.y));
    const float right = std::min(target.x + target.w, static_cast<float>(clip.x + clip.w));
    const float bottom = std::min(target.y + target.h, static_cast<float>(clip.y + clip.h));
    return std::ceil(left - 0.5f) < std::ceil(right - 0.5f) &&
           std::ceil(top - 0.5f) < std::ceil(bottom - 0.5f);
}
} // namespace

void CDrawList::Clear()
{
    m_commands.clear();
    m_fingerprint = FnvOffset;
}

void CDrawList::Mix(std::uint64_t value)
{
    for (int i = 0; i < 8; ++i)
    {
        m_fingerprint ^= (value >> (8 * i)) & 0xFF;
        m_fingerprint *= FnvPrime;
    }
}

void CDrawList::MixRect(const PixelRect& rect)
{
    // The cast to 32 bits unsigned keeps a negative y from spreading its sign over x.
    Mix((static_cast<std::uint64_t>(static_cast<std::uint32_t>(rect.x)) << 32) |
        static_cast<std::uint32_t>(rect.y));
    Mix((static_cast<std::uint64_t>(static_cast<std::uint32_t>(rect.w)) << 32) |
        static_cast<std::uint32_t>(rect.h));
}

void CDrawList::Add(const DrawCommand& command)
{
    m_commands.push_back(command);
    // Every field, whichever kind: those a kind does not use are zero.
    Mix(static_cast<std::uint64_t>(command.kind));
    MixRect(command.clip);
    Mix(command.argb);
    MixRect(command.area);
    // The address stands for the pixels, which holds only while the image lives.
    Mix(reinterpret_cast<std::uintptr_t>(command.image));
    MixRect(command.source);
    Mix((BitsOf(command.target.x) << 32) | BitsOf(command.target.y));
    Mix((BitsOf(command.target.w) << 32) | BitsOf(command.target.h));
}

void CDrawList::Fill(const PixelRect& clip, const PixelRect& area, std::uint32_t argb)
{
    PixelRect visible;
    if ((argb >> 24) == 0 || !IntersectPixelRects(clip, area, visible))
        return;
    DrawCommand command;
    command.kind = DrawCommand::Kind::Fill;
    // Both get the visible part, so fills that differ only outside the clip hash alike.
    command.clip = visible;
    command.area = visible;
    command.argb = argb;
    Add(command);
}

void CDrawList::Blit(const PixelRect& clip, const CFrameImage& image, const PixelRect& source,
                     const PixelRectF& target, std::uint32_t tint)
{
    // The negated comparisons turn away a NaN size too.
    if ((tint >> 24) == 0 || source.w <= 0 || source.h <= 0 || !(target.w > 0.0f) ||
        !(target.h > 0.0f) || clip.w <= 0 || clip.h <= 0 || !ReachesClip(target, clip))
        return;
    DrawCommand command;
    command.kind = DrawCommand::Kind::Blit;
    command.clip = clip;
    command.argb = tint;
    command.image = &image;
    command.source = source;
    command.target = target;
    Add(command);
}
