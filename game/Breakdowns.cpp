// Breakdowns and repair: the schedule that breaks a machine now and then,
// the fault each kind of machine gets, and the player's repair.

#include "game/GSGame.h"
#include "game/GameApp.h"
#include "game/Random.h"
#include "game/StepTowards.h"

#include <vector>

namespace
{
// The element at a random position of the ascending candidates.
int PickRandom(const std::vector<int>& candidates)
{
    return candidates[static_cast<unsigned>(GameRandom()) % candidates.size()];
}

// A spawner forms one of the other halves' shapes.
void BreakSpawner(CGameObject& spawner)
{
    HeartRecipe& recipe = spawner.recipe;
    std::vector<int> shapes;
    for (int shape : {ShapeTop, ShapeBottom, ShapeTopV, ShapeBottomV})
        if (shape != recipe.topShape && shape != recipe.bottomShape)
            shapes.push_back(shape);
    int wrong = PickRandom(shapes);
    if (recipe.topShape != ShapeNone)
        recipe.topShape = wrong;
    if (recipe.bottomShape != ShapeNone)
        recipe.bottomShape = wrong;
}

// A sprayer sprays grey or another colour than its own.
void BreakSprayer(CGameObject& sprayer)
{
    std::vector<int> colours = {ColourGrey};
    for (int colour : {ColourRed, ColourGreen, ColourYellow, ColourBlue})
        if (colour != sprayer.colour)
            colours.push_back(colour);
    sprayer.colour = PickRandom(colours);
}

// Strictly overlapping boxes, as left, top, right, bottom.
bool Overlaps(int l1, int t1, int r1, int b1, int l2, int t2, int r2, int b2)
{
    return l1 < r2 && l2 < r1 && t1 < b2 && t2 < b1;
}
} // namespace

void GSGame::UpdateBreakdownSchedule(float dt, int level)
{
    m_breakdownClock += dt;
    float interval = 25.0f - 1.5f * static_cast<float>(level);
    if (m_breakdownClock < interval)
        return;
    // The random part brings the next breakdown up to 1.98 s forward.
    m_breakdownClock = m_breakdownClock - interval + static_cast<float>(GameRandom() % 100) * 0.02f;
    BreakRandomMachine();
}

void GSGame::BreakRandomMachine()
{
    std::vector<int> working;
    for (int order = 0; order < MachineCount; ++order)
        if (!Machine(order).broken)
            working.push_back(order);
    if (working.empty())
        return;

    CGameObject& machine = Machine(PickRandom(working));
    machine.broken = true;
    if (machine.type == OT_SPAWNER)
        BreakSpawner(machine);
    else if (machine.type == OT_SPRAYER)
        BreakSprayer(machine);
    m_host->PlaySound("Broken");
}

void GSGame::UpdateRepairProgress(float dt)
{
    if (m_repairTime <= 0.0f || !StepTowards(m_repairTime, 0.0f, -dt))
        return;
    if (m_machineUnderRepair != NoObject)
        RestoreMachine(m_objects[static_cast<std::size_t>(m_machineUnderRepair)]);
    m_flashedMachine = m_machineUnderRepair;
    m_repairFlash = RepairFlashSeconds;
    m_machineUnderRepair = NoObject;
    m_host->StopSound("Repair");
    m_host->PlaySound("Repaired");
}

void GSGame::RestoreMachine(CGameObject& machine)
{
    machine.broken = false;
    machine.recipe = machine.savedRecipe;
    machine.colour = machine.savedColour;
    // A repaired combiner forgets the half it held.
    machine.held = HeartRecipe();
}

int GSGame::MachineFacingPlayer() const
{
    const CGameObject& player = Player();
    int left = player.x + player.boxLeft;
    int top = player.y + player.boxTop;
    int right = player.x + player.boxRight;
    int bottom = player.y + player.boxBottom;
    // The front of a machine: its box less 20 pixels at either side and 10
    // at the top and the bottom. The first in machine order counts.
    for (int order = 0; order < MachineCount; ++order)
    {
        const CGameObject& machine = m_objects[static_cast<std::size_t>(m_machines[order])];
        if (Overlaps(left, top, right, bottom, machine.x + 20, machine.y + 10, machine.x + 108,
                     machine.y + 70))
            return m_machines[order];
    }
    return NoObject;
}

void GSGame::StartRepairOnAction()
{
    CGameObject& player = Player();
    if (!GameApp().IsActionDown(BIND_ACTION) || !player.HasSupport())
        return;
    int facing = MachineFacingPlayer();
    if (facing == NoObject || !m_objects[static_cast<std::size_t>(facing)].broken)
        return;
    m_machineUnderRepair = facing;
    m_repairTime = RepairSeconds;
    SetAnimation(player, "Player.Repair", *m_host);
    m_host->LoopSound("Repair");
    // The player stays put while repairing: no walking, and no jump that
    // started in this very frame.
    player.movingLeft = false;
    player.movingRight = false;
    player.jumping = false;
    player.jumpIndex = 0;
}
