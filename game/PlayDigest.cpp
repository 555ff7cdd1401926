/*
 * Hashes the play state into four FNV-1a values, each from its own fresh hasher, so a change in
 * one group leaves the other three values alone. The helpers feed their fields in a fixed order
 * and the hash depends on it: adding, dropping or moving a field changes the result, and digests
 * recorded before then no longer match. Nothing here changes the day.
 */
#include "game/PlayDigest.h"

#include "framework/recording/Fnv1a.h"
#include "game/GSGame.h"
#include "game/StateParams.h"

namespace
{
void AddRecipe(CFnv1a64& digest, const HeartRecipe& recipe)
{
    digest.Int(recipe.topColour)
        .Int(recipe.bottomColour)
        .Int(recipe.topShape)
        .Int(recipe.bottomShape);
}

std::uint64_t PlayerDigest(const CGameObject& player)
{
    CFnv1a64 digest;
    digest.Int(player.x)
        .Int(player.y)
        .Bool(player.isStatic)
        .Int(player.support)
        .Bool(player.movingLeft)
        .Bool(player.movingRight)
        .Bool(player.jumping)
        .Int(player.jumpIndex)
        .Int(player.fallCount);
    return digest.Value();
}

std::uint64_t PartsDigest(const PartList& parts)
{
    CFnv1a64 digest;
    // The count goes in ahead of the parts, so lists of different lengths already differ before
    // their first part.
    digest.Count(parts.size());
    for (const CHeartPart& part : parts)
    {
        AddRecipe(digest, part.Recipe());
        digest.Int(part.pathIndex)
            .Int(part.segmentIndex)
            .Float(part.progress)
            .Bool(part.done)
            .Int(part.x)
            .Int(part.y);
    }
    return digest.Value();
}

std::uint64_t MachinesDigest(const ObjectList& objects)
{
    CFnv1a64 digest;
    for (int order = 0; order < MachineCount; ++order)
    {
        // This relies on the machines lying side by side in the object list, from Spawner1Index
        // on.
        const CGameObject& machine = objects[static_cast<std::size_t>(Spawner1Index + order)];
        digest.Int(machine.type).Int(machine.x).Int(machine.y).Bool(machine.broken);
        digest.Float(machine.spawnTimer);
        AddRecipe(digest, machine.recipe);
        AddRecipe(digest, machine.savedRecipe);
        AddRecipe(digest, machine.held);
        digest.Int(machine.pathIndex).Int(machine.colour).Int(machine.savedColour);
    }
    return digest.Value();
}

std::uint64_t ClocksDigest(const GSGame& day)
{
    CFnv1a64 digest;
    // A missing parameter reads as 0, so it digests the same as a stored 0.
    digest.Int(GetIntParam(day, "Level"))
        .Int(GetIntParam(day, "Money"))
        .Int(day.Needed())
        .Int(day.Achieved())
        .Float(day.ShiftTimeLeft())
        .Float(day.Elapsed())
        .Float(day.StepAccumulator())
        .Float(day.BreakdownClock())
        .Float(day.RepairTime())
        .Int(day.MachineUnderRepair());
    AddRecipe(digest, day.TargetRecipe());
    return digest.Value();
}
} // namespace

const std::vector<std::string>& PlayDigestGroups()
{
    static const std::vector<std::string> groups = {"player", "parts", "machines", "clocks"};
    return groups;
}

std::vector<std::uint64_t> PlayDigest(const GSGame& day)
{
    // Values and names are paired by position alone, so this order must match PlayDigestGroups:
    // index 2 is machines in both.
    return {PlayerDigest(day.Player()), PartsDigest(day.Parts()), MachinesDigest(day.Objects()),
            ClocksDigest(day)};
}
