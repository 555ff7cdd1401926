/*
 * Streams the clocks, the player, the machines and the parts of a day into one string in a fixed
 * order, with labels between the groups. Comparing two such strings therefore compares the listed
 * values at once, and the labels show which group differs.
 */
#include "tests/game/PlayDescription.h"

#include "game/GSGame.h"

#include <sstream>

namespace
{
// Writes the four values with slashes between them, in the same form for a machine's recipe, what
// it holds and a part.
void Recipe(std::ostringstream& out, const HeartRecipe& recipe)
{
    out << recipe.topColour << '/' << recipe.bottomColour << '/' << recipe.topShape << '/'
        << recipe.bottomShape;
}
} // namespace

std::string DescribePlay(const GSGame& day)
{
    std::ostringstream out;
    // Nine digits tell every float apart.
    out.precision(9);
    out << "shift " << day.ShiftTimeLeft() << " elapsed " << day.Elapsed() << " breakdown "
        << day.BreakdownClock() << " repair " << day.RepairTime() << " on "
        << day.MachineUnderRepair() << " achieved " << day.Achieved() << " view " << day.ViewX()
        << ',' << day.ViewY();
    const CGameObject& player = day.Player();
    out << " | player " << player.x << ',' << player.y << " support " << player.support << " jump "
        << player.jumping << '/' << player.jumpIndex << " fall " << player.fallCount << " moving "
        << player.movingLeft << player.movingRight << ' ' << player.animName << ' '
        << player.animPos.frame << '/' << player.animPos.time;
    out << " | machines";
    // Machines carry no name in the text; their place in the list tells them apart.
    for (int order = 0; order < MachineCount; ++order)
    {
        const CGameObject& machine = day.Machine(order);
        out << ' ' << machine.broken << ':' << machine.colour << ':' << machine.spawnTimer << ':';
        Recipe(out, machine.recipe);
        out << ':';
        Recipe(out, machine.held);
    }
    out << " | parts";
    for (const CHeartPart& part : day.Parts())
    {
        out << ' ' << part.pathIndex << '.' << part.segmentIndex << '@' << part.progress << '=';
        Recipe(out, part.Recipe());
    }
    return out.str();
}
