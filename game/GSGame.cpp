#include "game/GSGame.h"

#include "game/GameApp.h"
#include "game/StateParams.h"
#include "game/StepTowards.h"

#include "platform/KeyCodes.h"

#include <algorithm>

CAppState* GSGame::Clone() const
{
    return new GSGame(*this);
}

void GSGame::Init()
{
    BuildFloor();
    StartDay();
    m_hadFocus = GameApp().IsActive();
}

void GSGame::Exit()
{
    // A paused repair has stopped its sound already.
    if (m_machineUnderRepair != NoObject && !m_paused)
        m_host->StopSound("Repair");
}

void GSGame::BuildFloor()
{
    m_elapsed = 0.0f;
    m_paths = BuildPaths();
    m_objects = BuildFloorObjects();
    // Relies on BuildFloorObjects putting the machines at the front of the list, in machine order.
    for (int order = 0; order < MachineCount; ++order)
        m_machines[order] = order;
    m_player = PlayerIndex;
}

void GSGame::StartDay()
{
    m_parts.clear();

    const HeartRecipe topHalves{ColourGrey, ColourNone, ShapeTop, ShapeNone};
    const HeartRecipe bottomHalves{ColourNone, ColourGrey, ShapeNone, ShapeBottom};
    CGameObject& spawner1 = Machine(Spawner1Index);
    spawner1.recipe = spawner1.savedRecipe = topHalves;
    spawner1.pathIndex = 0;
    CGameObject& spawner2 = Machine(Spawner2Index);
    spawner2.recipe = spawner2.savedRecipe = bottomHalves;
    spawner2.pathIndex = 1;
    for (int order : {Sprayer1Index, Sprayer2Index})
        Machine(order).colour = Machine(order).savedColour = ColourRed;
    Machine(CombinerIndex).held = HeartRecipe();
    for (int order = 0; order < MachineCount; ++order)
        Machine(order).broken = false;

    m_stepAccumulator = 0.0f;
    int level = GetIntParam(*this, "Level");
    m_shiftTimeLeft = 180.0f + 15.0f * static_cast<float>(level);
    m_needed = 3 + 3 * level;
    m_breakdownClock = 0.0f;
    m_repairTime = 0.0f;
    m_machineUnderRepair = NoObject;
    m_achieved = 0;
    m_target = {ColourRed, ColourRed, ShapeTop, ShapeBottom};

    CGameObject& player = Player();
    player.isStatic = false;
    player.jumping = false;
    player.x = PlayerStartX;
    player.y = PlayerStartY;
    m_playerBeforeStep = {player.x, player.y};
}

void GSGame::UpdateFrame(float dt)
{
    // The frame goes on after Escape: should the shift end in this frame as
    // well, its outcome is asked for after the menu and wins.
    if (GameApp().WasKeyPressed(DIK_ESCAPE))
        RequestStateChange("GSMenu");
    if (UpdatePause())
        return;
    m_elapsed += dt;
    UpdateBreakdownSchedule(dt, GetIntParam(*this, "Level"));
    if (StepTowards(m_shiftTimeLeft, 0.0f, -dt))
    {
        EndDay();
        return;
    }
    UpdateRepairProgress(dt);
    if (m_machineUnderRepair == NoObject)
    {
        ControlPlayer();
        StartRepairOnAction();
    }
    UpdateParts(dt);
    StepObjects(dt);
    FollowPlayer();
    m_repairFlash = std::max(0.0f, m_repairFlash - dt);
}

void GSGame::StepObjects(float dt)
{
    m_stepAccumulator += dt;
    while (m_stepAccumulator >= ObjectStep)
    {
        m_playerBeforeStep = {Player().x, Player().y};
        for (CGameObject& object : m_objects)
            StepObject(object, *this, m_objects, m_parts, ObjectStep);
        m_stepAccumulator -= ObjectStep;
        m_host->ObjectStepTaken(*this);
    }
}

bool GSGame::UpdatePause()
{
    // The frame in which the window loses the focus is the last before the
    // main loop sleeps; the day is found paused on coming back.
    bool focus = GameApp().IsActive();
    bool lostFocus = m_hadFocus && !focus;
    m_hadFocus = focus;
    bool pauseKey = GameApp().WasKeyPressed(DIK_P);
    if (!lostFocus && !pauseKey)
        return m_paused;
    SetPaused(lostFocus || !m_paused);
    return true;
}

void GSGame::SetPaused(bool paused)
{
    if (paused == m_paused)
        return;
    m_paused = paused;
    // The repair waits with the day, and so does its sound.
    if (m_machineUnderRepair == NoObject)
        return;
    if (paused)
        m_host->StopSound("Repair");
    else
        m_host->LoopSound("Repair");
}

void GSGame::EndDay()
{
    // Either end screen shows the day's quota and the hearts made.
    CAppState* next = MakeState(m_achieved < m_needed ? "GSGameOver" : "GSDone");
    if (next == nullptr)
        return;
    SetIntParam(*next, "Level", GetIntParam(*this, "Level"));
    SetIntParam(*next, "Goal", m_needed);
    SetIntParam(*next, "Achieved", m_achieved);
    SetIntParam(*next, "Money", GetIntParam(*this, "Money"));
    RequestStateChange(next);
}
