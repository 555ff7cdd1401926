// The day on the screen: the floor with the player and the view between
// their last two steps, the repair's progress, arrows to broken machines
// out of view, the heads-up texts and the pause.

#include "game/GSGame.h"

#include "foundation/TextFormat.h"
#include "framework/devices/RenderDevice.h"
#include "game/Drawing.h"
#include "game/GameApp.h"
#include "game/StateParams.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float BackScaleX = 2.5078125f;
constexpr float BackScaleY = 1.8828125f;
constexpr std::uint32_t BackTint = 0xFF404080;

constexpr int ViewWidth = 640;
constexpr int ViewHeight = 480;
// Arrows keep clear of the heads-up texts along the top and the bottom.
constexpr float ArrowMarginX = 16.0f;
constexpr float ArrowMarginY = 40.0f;

// The repair bar, centred over the machine's top edge.
constexpr int BarWidth = 64;
constexpr int BarHeight = 8;
constexpr int BarAbove = 10;

// The pause dims the day and puts its texts on a panel of their own,
// legible over anything.
constexpr std::uint32_t PauseVeil = 0xC0101020;
constexpr int PanelWidth = 320;
constexpr int PanelHeight = 80;
constexpr int PanelTop = 196;

std::string Format(const char* pattern, int value)
{
    return (CTextFormat(pattern) % static_cast<std::int32_t>(value)).Str();
}

// A framed bar over the machine drawn at (x, y) on the screen, filled by
// the share.
void DrawBar(IRenderDevice& renderer, int x, int y, float share, std::uint32_t fill)
{
    int left = x + (MachineWidth - BarWidth) / 2;
    int top = y - BarAbove;
    int inner = BarWidth - 2;
    renderer.FillRect(left, top, BarWidth, BarHeight, OutlineDark);
    renderer.FillRect(left + 1, top + 1, inner, BarHeight - 2, ShadowDark);
    int filled = static_cast<int>(std::lround(std::clamp(share, 0.0f, 1.0f) * inner));
    if (filled > 0)
        renderer.FillRect(left + 1, top + 1, filled, BarHeight - 2, fill);
}
} // namespace

PixelPoint GSGame::DrawnPlayerPosition() const
{
    // The accumulator holds the time past the last step, less than a step.
    float share = std::clamp(m_stepAccumulator / ObjectStep, 0.0f, 1.0f);
    auto between = [share](int from, int to)
    { return from + static_cast<int>(std::lround(share * static_cast<float>(to - from))); };
    const CGameObject& player = Player();
    return {between(m_playerBeforeStep.x, player.x), between(m_playerBeforeStep.y, player.y)};
}

PixelPoint GSGame::DrawnViewOffset() const
{
    PixelPoint player = DrawnPlayerPosition();
    return ViewOffsetFor(player.x, player.y);
}

void GSGame::Render(IRenderDevice* renderer)
{
    PixelPoint view = DrawnViewOffset();
    renderer->DrawSectionScaled(319, 239, GameApp().Section("Back"), 0, BackScaleX, BackScaleY, 0,
                                BackTint);
    for (const BeltLayout& belt : Belts)
        DrawConveyor(*renderer, belt.x, belt.y, belt.length, belt.rightward, view.x, view.y);
    for (const CHeartPart& part : m_parts)
        DrawPart(part, *renderer, view.x, view.y);
    PixelPoint player = DrawnPlayerPosition();
    for (std::size_t i = 0; i < m_objects.size(); ++i)
    {
        if (static_cast<int>(i) == m_player)
            DrawObjectAt(m_objects[i], *renderer, player.x + view.x, player.y + view.y);
        else
            DrawObject(m_objects[i], *renderer, view.x, view.y);
    }
    DrawRepairProgress(*renderer, view);
    DrawBrokenMachineArrows(*renderer, view);
    if (m_paused)
        renderer->FillRect(0, 0, ViewWidth, ViewHeight, PauseVeil);
    DrawHud(*renderer);
    if (m_paused)
        DrawPauseScreen(*renderer);
}

void GSGame::DrawRepairProgress(IRenderDevice& renderer, PixelPoint view)
{
    if (m_machineUnderRepair != NoObject)
    {
        const CGameObject& machine = m_objects[static_cast<std::size_t>(m_machineUnderRepair)];
        DrawBar(renderer, machine.x + view.x, machine.y + view.y,
                1.0f - m_repairTime / RepairSeconds, SignalGreen);
    }
    if (m_repairFlash <= 0.0f || m_flashedMachine == NoObject)
        return;
    const CGameObject& machine = m_objects[static_cast<std::size_t>(m_flashedMachine)];
    int x = machine.x + view.x;
    int y = machine.y + view.y;
    // A white flash over the hull that fades, and the bar full.
    auto alpha = static_cast<std::uint32_t>(160.0f * m_repairFlash / RepairFlashSeconds);
    renderer.FillRect(x, y, MachineWidth, MachineHeight, (alpha << 24) | 0x00FFFFFF);
    DrawBar(renderer, x, y, 1.0f, HighlightWhite);
}

void GSGame::DrawBrokenMachineArrows(IRenderDevice& renderer, PixelPoint view)
{
    for (int order = 0; order < MachineCount; ++order)
    {
        const CGameObject& machine = Machine(order);
        if (!machine.broken)
            continue;
        int left = machine.x + view.x + BadgeOffset;
        int top = machine.y + view.y + BadgeOffset;
        if (left >= 0 && top >= 0 && left + BadgeSize <= ViewWidth && top + BadgeSize <= ViewHeight)
            continue;
        // The arrow stands where the edge of the view is nearest to the
        // badge and points at it.
        float badgeX = static_cast<float>(left) + BadgeSize / 2.0f;
        float badgeY = static_cast<float>(top) + BadgeSize / 2.0f;
        float x = std::clamp(badgeX, ArrowMarginX, ViewWidth - ArrowMarginX);
        float y = std::clamp(badgeY, ArrowMarginY, ViewHeight - ArrowMarginY);
        DrawArrowhead(renderer, x, y, badgeX - x, badgeY - y, BadgeRed);
    }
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

void GSGame::DrawPauseScreen(IRenderDevice& renderer)
{
    int left = (ViewWidth - PanelWidth) / 2;
    renderer.FillRect(left, PanelTop, PanelWidth, PanelHeight, OutlineDark);
    renderer.FillRect(left + 2, PanelTop + 2, PanelWidth - 4, PanelHeight - 4, ShadowDark);
    int font = GameFont();
    renderer.DrawTextCentered(font, 320, 212, "PAUSED", TextWhite);
    renderer.DrawTextCentered(font, 320, 244, "Press P to go on, Escape to give up", TextWhite);
}
