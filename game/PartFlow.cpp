// The production line: parts along the paths, the machines acting on them,
// and the belts drawn beneath them.

#include "game/PartFlow.h"

#include "foundation/Assert.h"
#include "foundation/TextFormat.h"
#include "framework/devices/RenderDevice.h"
#include "game/Drawing.h"
#include "game/GSGame.h"

#include <cmath>

namespace
{
constexpr float SecondsPerPixel = 1.0f / BeltSpeed;
} // namespace

// Adds at most one half per call, and places it at once so that its position is valid before
// UpdateParts first moves it.
void RunSpawner(CGameObject& spawner, const ConveyorPaths& paths, PartList& parts, float seconds,
                IFloorHost& host)
{
    spawner.spawnTimer += seconds;
    if (spawner.spawnTimer < SpawnInterval)
        return;
    // Subtracting instead of zeroing keeps the time beyond the interval, so the rhythm does not
    // drift with the step length.
    spawner.spawnTimer -= SpawnInterval;
    CHeartPart part;
    part.SetRecipe(spawner.recipe);
    part.pathIndex = spawner.pathIndex;
    PathPoint at = PathPosition(paths, part);
    part.x = at.x;
    part.y = at.y;
    parts.push_back(part);
    host.PlaySound("Form");
}

// Each part gets the whole frame time and spends it segment by segment. References and iterators
// survive the appending because the parts are in a std::list.
void GSGame::UpdateParts(float frameSeconds)
{
    // Parts appended meanwhile (joined hearts) are visited later in the same
    // pass, so a new heart moves in the frame it was made.
    for (auto it = m_parts.begin(); it != m_parts.end();)
    {
        CHeartPart& part = *it;
        float t = frameSeconds;
        while (t > 0.0f && !part.done)
        {
            const PathSegment* segment = FindSegment(m_paths, part);
            if (segment == nullptr)
                break;
            if (segment->IsRun())
            {
                float length = segment->Length();
                if (t * BeltSpeed + part.progress < length)
                {
                    part.progress += t * BeltSpeed;
                    break;
                }
                // Only the time needed to reach the end is used up. With 10 pixels left and time
                // for 15, the remaining 5 pixels' worth goes into the next segment.
                t -= (length - part.progress) * SecondsPerPixel;
                part.progress = 0.0f;
                ++part.segmentIndex;
                // Every path ends at a stop, so a run always has a step after it;
                // the stops alone hand parts on (FinishPath).
                KORVEX_ASSERT(FindSegment(m_paths, part) != nullptr);
            }
            else if (!RunStop(part, *segment, t, m_parts))
                break;
        }

        if (part.done)
        {
            it = m_parts.erase(it);
            continue;
        }
        PathPoint at = PathPosition(m_paths, part);
        part.x = at.x;
        part.y = at.y;
        ++it;
    }
}

// Returns false when the stop uses up all the time, true when the part leaves it, with t reduced
// to what remains.
bool GSGame::RunStop(CHeartPart& part, const PathSegment& segment, float& t, PartList& parts)
{
    if (t + part.progress < segment.duration)
    {
        part.progress += t;
        return false;
    }
    // Packing happens on leaving the stop and needs an exact match with the target. Any other
    // heart, or one at a broken packer, travels on unpacked and is not counted by FinishPath.
    if (segment.type == SEG_PACK && !Machine(PackerIndex).broken && part.Recipe() == m_target)
    {
        part.topShape = ShapePackedTop;
        part.bottomShape = ShapePackedBottom;
    }
    t -= segment.duration - part.progress;
    part.progress = 0.0f;
    ++part.segmentIndex;
    if (FindSegment(m_paths, part) == nullptr)
        FinishPath(part, parts);
    // The segment is still the stop just left, although the index has moved on. A part that
    // finished its path is not sprayed.
    if (!part.done)
        ApplySpray(part, segment);
    return true;
}

// Only marks the part as done; UpdateParts erases it, since its loop still holds a reference to
// it.
void GSGame::FinishPath(CHeartPart& part, PartList& parts)
{
    part.done = true;
    if (part.pathIndex != 2)
    {
        HandToCombiner(part, parts);
        return;
    }
    if (part.topShape == ShapePackedTop && part.bottomShape == ShapePackedBottom)
    {
        ++m_achieved;
        m_host->PlaySound("Complete");
    }
}

// Path 0 delivers top halves, the others bottom halves. A second half of a kind already held
// breaks the combiner, and still replaces the held one.
void GSGame::HandToCombiner(const CHeartPart& part, PartList& parts)
{
    CGameObject& combiner = Machine(CombinerIndex);
    HeartRecipe& held = combiner.held;
    if (part.pathIndex == 0)
    {
        if (held.topShape != ShapeNone)
            combiner.broken = true;
        held.topShape = part.topShape;
        held.topColour = part.topColour;
    }
    else
    {
        if (held.bottomShape != ShapeNone)
            combiner.broken = true;
        held.bottomShape = part.bottomShape;
        held.bottomColour = part.bottomColour;
    }
    // Presence is judged by colour here: with a red top and a bottom of ColourNone, the combiner
    // goes on waiting.
    if (combiner.broken || held.topColour == ColourNone || held.bottomColour == ColourNone)
        return;
    CHeartPart heart;
    heart.SetRecipe(held);
    heart.pathIndex = 2;
    parts.push_back(heart);
    // Emptied, or the next half to arrive would break the combiner.
    held = HeartRecipe();
    m_host->PlaySound("Combine");
}

void GSGame::ApplySpray(CHeartPart& part, const PathSegment& segment)
{
    if (segment.type != SEG_SPRAY)
        return;
    // The sprayer's current colour is applied whether or not it is broken.
    if (part.pathIndex == 0)
        part.topColour = Machine(Sprayer1Index).colour;
    else
        part.bottomColour = Machine(Sprayer2Index).colour;
    m_host->PlaySound("Spray");
}

// The ends run through four pictures in opposite order. At 0.3 s, 0.3 * -8 is -2.4, cut to -2, so
// v is 3: a rightward belt shows Left.3 and Right.2, a leftward one Left.2 and Right.3.
void GSGame::DrawConveyor(IRenderDevice& renderer, int x, int y, int length, bool rightward, int sx,
                          int sy)
{
    // 1..4, one step every 0.125 s.
    int v = 1 - static_cast<int>(std::fmod(m_elapsed, 0.5f) * -8.0f);
    int x0 = x + sx;
    int y0 = y + sy;
    DrawNamedSection(renderer, x0, y0,
                     (CTextFormat("Conveyor.Left.%1%") % (rightward ? v : 5 - v)).Str());
    // The two ends take 64 pixels. A length of 160 leaves room for 3 middles; the length should be
    // 64 plus a multiple of 32, or a gap stays before the right end.
    int middles = (length - 64) / 32;
    for (int i = 0; i < middles; ++i)
        DrawNamedSection(renderer, x0 + 32 * (i + 1), y0, "Conveyor.Middle.1");
    DrawNamedSection(renderer, x0 + length - 32, y0,
                     (CTextFormat("Conveyor.Right.%1%") % (rightward ? 5 - v : v)).Str());
}
