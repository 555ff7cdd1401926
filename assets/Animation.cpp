#include "assets/Animation.h"

#include <cmath>
#include <limits>

namespace
{
// Total length of one pass through the frames when every frame has a finite
// length above 0, else 0: only such animations cycle without end.
double CycleLength(const AnimationFrames& frames)
{
    double total = 0.0;
    for (const AnimationFrame& frame : frames)
    {
        if (!(frame.length > 0.0f) || !std::isfinite(frame.length))
            return 0.0;
        total += frame.length;
    }
    return total;
}

// Sums beyond the float range become infinities rather than undefined casts.
float ToFloat(double value)
{
    if (value > std::numeric_limits<float>::max())
        return std::numeric_limits<float>::infinity();
    if (value < -std::numeric_limits<float>::max())
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}
} // namespace

std::int32_t AnimationTable::AppendFrames(const AnimationFrames& frames)
{
    m_animations.push_back(frames);
    return static_cast<std::int32_t>(m_animations.size() - 1);
}

const AnimationFrames* AnimationTable::Frames(std::int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_animations.size())
        return nullptr;
    return &m_animations[static_cast<std::size_t>(index)];
}

std::string AnimationTable::SectionNameAt(const AnimationPosition& position) const
{
    const AnimationFrames* frames = Frames(position.animation);
    if (frames == nullptr || frames->empty())
        return std::string();
    std::size_t frame = 0;
    if (position.frame >= 0 && static_cast<std::size_t>(position.frame) < frames->size())
        frame = static_cast<std::size_t>(position.frame);
    return (*frames)[frame].section;
}

std::string AnimationTable::Advance(AnimationPosition& position, float milliseconds) const
{
    const AnimationFrames* frames = Frames(position.animation);
    if (frames == nullptr || frames->empty())
        return std::string();
    const auto count = static_cast<std::int32_t>(frames->size());
    if (position.frame < 0 || position.frame >= count)
        position.frame = 0;
    if (!std::isfinite(milliseconds))
        return (*frames)[static_cast<std::size_t>(position.frame)].section;

    // Whole passes through a cycling animation change nothing, so a step of
    // any size is cut down to at most one pass, and the walk below visits
    // each frame at most about twice. A step that ends exactly on a pass
    // boundary keeps one pass: reaching a frame's length stays on that frame,
    // so it lands on the end of the frame before, as the plain walk would.
    // The limit on moves only guards against float rounding keeping a
    // sliver of time alive.
    const double cycle = CycleLength(*frames);
    auto cut = [cycle](double left)
    {
        if (cycle <= 0.0 || left <= cycle)
            return left;
        const double rest = std::fmod(left, cycle);
        return rest > 0.0 ? rest : cycle;
    };
    double left = cut(milliseconds);
    for (std::int32_t moves = 0; moves <= 2 * count + 2; ++moves)
    {
        const AnimationFrame& frame = (*frames)[static_cast<std::size_t>(position.frame)];
        if (!(frame.length > 0.0f))
            break; // a frame without a positive length holds the animation
        if (position.time + left <= frame.length)
        {
            position.time = ToFloat(position.time + left);
            break;
        }
        left -= frame.length - position.time;
        position.time = 0.0f;
        position.frame = (position.frame + 1) % count;
        if (!(left > 0.0) || !std::isfinite(left))
            break;
        left = cut(left);
    }
    return (*frames)[static_cast<std::size_t>(position.frame)].section;
}
