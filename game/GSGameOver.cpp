#include "game/GSGameOver.h"

#include "framework/devices/RenderDevice.h"
#include "game/AppSettings.h"
#include "game/Drawing.h"
#include "game/GameApp.h"
#include "game/MenuKeys.h"
#include "game/StateParams.h"

#include "platform/KeyCodes.h"

namespace
{
constexpr float HeartBreaks = 3.0f;
constexpr float HeartFallsApart = 4.0f;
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
    CGameApp& app = GameApp();
    if (AnyKeyPressed({DIK_ESCAPE}) || app.WasActionPressed(BIND_JUMP) ||
        app.WasActionPressed(BIND_ACTION))
        RequestStateChange("GSMenu");
}

void GSGameOver::Render(IRenderDevice* renderer)
{
    renderer->DrawTextCentered(GameFont(), 320, 310, "GAME OVER", TextWhite);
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
        DrawNamedSection(*renderer, 283, 100, "Heart.Broken.L");
        DrawNamedSection(*renderer, 293, 100, "Heart.Broken.R");
    }
}
