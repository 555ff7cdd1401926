// The day on the screen: the floor with the player and the view between
// their last two steps, and the heads-up texts.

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

std::string Format(const char* pattern, int value)
{
    return (CTextFormat(pattern) % static_cast<std::int32_t>(value)).Str();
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
