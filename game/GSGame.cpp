#include "game/GSGame.h"

#include "foundation/TextFormat.h"
#include "framework/devices/RenderDevice.h"
#include "game/Drawing.h"
#include "game/GameApp.h"
#include "game/StateParams.h"
#include "game/StepTowards.h"

#include "platform/KeyCodes.h"

namespace
{
constexpr float BackScaleX = 2.5078125f;
constexpr float BackScaleY = 1.8828125f;
constexpr std::uint32_t BackTint = 0xFF404080;

std::string Format(const char* pattern, int value)
{
    return (CTextFormat(pattern) % static_cast<std::int32_t>(value)).Str();
}
} // namespace

CAppState* GSGame::Clone() const
{
    return new GSGame(*this);
}

void GSGame::Init()
{
    BuildFloor();
    StartDay();
}

void GSGame::Exit()
{
    if (m_machineUnderRepair != NoObject)
        m_host->StopSound("Repair");
}

void GSGame::BuildFloor()
{
    m_elapsed = 0.0f;
    m_paths = BuildPaths();
    m_objects = BuildFloorObjects();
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
}

void GSGame::UpdateFrame(float dt)
{
    // The frame goes on after Escape: should the shift end in this frame as
    // well, its outcome is asked for after the menu and wins.
    if (GameApp().WasKeyPressed(DIK_ESCAPE))
        RequestStateChange("GSMenu");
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
    m_stepAccumulator += dt;
    while (m_stepAccumulator >= ObjectStep)
    {
        for (CGameObject& object : m_objects)
            StepObject(object, *this, m_objects, m_parts, ObjectStep);
        m_stepAccumulator -= ObjectStep;
    }
    FollowPlayer();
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

void GSGame::Render(IRenderDevice* renderer)
{
    renderer->DrawSectionScaled(319, 239, GameApp().Section("Back"), 0, BackScaleX, BackScaleY, 0,
                                BackTint);
    for (const BeltLayout& belt : Belts)
        DrawConveyor(*renderer, belt.x, belt.y, belt.length, belt.rightward);
    for (const CHeartPart& part : m_parts)
        DrawPart(part, *renderer, m_sx, m_sy);
    for (const CGameObject& object : m_objects)
        DrawObject(object, *renderer, m_sx, m_sy);
    DrawHud(*renderer);
}

void GSGame::DrawHud(IRenderDevice& renderer)
{
    int font = GameFont();
    renderer.DrawTextLeft(font, 5, 7, Format("Needed %1%", m_needed), TextWhite);
    renderer.DrawTextRight(font, 632, 7, Format("Done %1%", m_achieved), TextWhite);
    renderer.DrawTextLeft(font, 5, 462, Format("Money %1%", GetIntParam(*this, "Money")),
                          TextWhite);
    renderer.DrawTextRight(font, 632, 462, Format("Day %1%", GetIntParam(*this, "Level") + 1),
                           TextWhite);
    int seconds = static_cast<int>(m_shiftTimeLeft);
    std::string shiftEnd =
        (CTextFormat("Shift End %01:2%:%02:2%") % static_cast<std::int32_t>(seconds / 60 % 60) %
         static_cast<std::int32_t>(seconds % 60))
            .Str();
    renderer.DrawTextCentered(font, 320, 7, shiftEnd, TextWhite);
}
