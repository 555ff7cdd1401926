/*
 * Runs the lost-game screen from a single clock. UpdateFrame adds each frame's time to
 * m_shownTime, and Render compares that time with two limits to pick one of three heart pictures.
 * Init sets the clock back to zero, so the heart starts whole again whenever it runs. The quota
 * numbers come in as state parameters and are read while drawing.
 */
#include "game/GSGameOver.h"

#include "framework/devices/RenderDevice.h"
#include "game/Drawing.h"
#include "game/GameApp.h"
#include "game/MenuKeys.h"
#include "game/StateParams.h"

#include "platform/KeyCodes.h"

namespace
{
// Both limits count from the start of the screen, not from each other: at 3.5 the heart is broken
// but still joined, at exactly 4.0 it is already apart.
constexpr float HeartBreaks = 3.0f;
constexpr float HeartFallsApart = 4.0f;
constexpr std::uint32_t ReasonColour = 0xFFC0C0C0;
constexpr int ReasonY = 335;
constexpr int PromptY = 380;
} // namespace

CAppState* GSGameOver::Clone() const
{
    return new GSGameOver(*this);
}

void GSGameOver::Init()
{
    // The day may have ended in the middle of a repair.
    GameApp().StopSound("Repair");
    m_shownTime = 0.0f;
}

void GSGameOver::UpdateFrame(float dt)
{
    m_shownTime += dt;
    if (AnyKeyPressed({DIK_ESCAPE}) || ChoosePressed())
        RequestStateChange("GSMenu");
}

void GSGameOver::Render(IRenderDevice* renderer)
{
    const int font = GameFont();
    renderer->DrawTextCentered(font, 320, 310, "GAME OVER", TextWhite);
    // The menu's G shows the screen without a day behind it.
    if (Params().count("Goal") != 0)
        renderer->DrawTextCentered(
            font, 320, ReasonY,
            "Needed " + GetParam("Goal") + ", made " + GetParam("Achieved", "0"), ReasonColour);
    renderer->DrawTextCentered(font, 320, PromptY, ContinuePrompt(), TextWhite);
    DrawNamedSection(*renderer, 180, 140, "Player.Lost");
    if (m_shownTime < HeartBreaks)
    {
        DrawNamedSection(*renderer, 288, 100, "Heart.Red.Top");
        DrawNamedSection(*renderer, 288, 132, "Heart.Red.Bottom");
    }
    else if (m_shownTime < HeartFallsApart)
    {
        DrawNamedSection(*renderer, 288, 100, "Heart.Broken.L");
        DrawNamedSection(*renderer, 288, 100, "Heart.Broken.R");
    }
    else
    {
        // The halves shared x 288 before; five pixels each way open a gap of ten.
        DrawNamedSection(*renderer, 283, 100, "Heart.Broken.L");
        DrawNamedSection(*renderer, 293, 100, "Heart.Broken.R");
    }
}
