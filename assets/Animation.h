#pragma once
/// \file
/// Frame animations: the frame lists that the asset loader builds from the
/// asset project, the table that holds them for the application, and the
/// positions that animated objects keep and step through that table.

#include "assets/Asset.h"

#include "platform/Export.h"

#include <cstdint>
#include <string>
#include <vector>

struct AnimationFrame
{
    std::string section; // name of the ImageSection asset the frame shows
    float length = 0.0f; // milliseconds; 0 or less: the animation rests here
};

using AnimationFrames = std::vector<AnimationFrame>;

/// Kept by whoever animates; a fresh position is {index, 0, 0.0}.
struct AnimationPosition
{
    std::int32_t animation = 0; // index in the AnimationTable
    std::int32_t frame = 0;
    float time = 0.0f; // milliseconds spent in the current frame
};

class CAnimationAsset : public CAsset
{
public:
    AnimationFrames m_frames;
    std::int32_t m_index = 0; // where the frames stand in the AnimationTable
};

/// One frame list per built animation, indexed from 0 in the order appended.
class KORVEX_API AnimationTable
{
public:
    /// Index of the appended list.
    std::int32_t AppendFrames(const AnimationFrames& frames);

    /// Section name of the position's frame; the first frame's when the frame
    /// index is out of range; empty when the animation index is out of range
    /// or the animation has no frames.
    std::string SectionNameAt(const AnimationPosition& position) const;

    /// Moves the position on by the milliseconds and returns the section name
    /// of the frame it lands on (empty as for SectionNameAt). Reaching a
    /// frame's length exactly stays on that frame; a frame whose length is 0
    /// or less holds the animation there. A time that is not a finite number
    /// leaves the position as it is; however large the step, the work is
    /// bounded by the number of frames.
    std::string Advance(AnimationPosition& position, float milliseconds) const;

    std::size_t Count() const { return m_animations.size(); }
    /// Null when the index is out of range.
    const AnimationFrames* Frames(std::int32_t index) const;
    void Clear() { m_animations.clear(); }

private:
    std::vector<AnimationFrames> m_animations;
};
