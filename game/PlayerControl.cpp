// The player's keys: walking, the animation that fits, jumping; and the
// view that follows the player.

#include "game/GSGame.h"
#include "game/GameApp.h"

#include <algorithm>

namespace
{
// The animation for a move: walking on a platform, rising in a jump, or falling.
const char* MoveAnimation(const CGameObject& player, bool left)
{
    if (player.HasSupport())
        return left ? "Player.Walk.L" : "Player.Walk.R";
    if (player.jumping)
        return left ? "Player.Jump.L" : "Player.Jump.R";
    return left ? "Player.Fall.L" : "Player.Fall.R";
}

// Standing still, the player keeps facing the way of its last animation
// (left when it has had none yet).
bool FacesLeft(const CGameObject& player)
{
    const std::string& name = player.animName;
    return name.empty() || name.rfind('L') == name.size() - 1;
}

const char* RestAnimation(const CGameObject& player)
{
    bool left = FacesLeft(player);
    if (player.HasSupport())
        return left ? "Player.Stand.L" : "Player.Stand.R";
    if (player.jumping)
        return left ? "Player.Jump.L" : "Player.Jump.R";
    return left ? "Player.Fall.L" : "Player.Fall.R";
}
} // namespace

void GSGame::ControlPlayer()
{
    CGameApp& app = GameApp();
    CGameObject& player = Player();
    player.movingLeft = app.IsActionDown(BIND_LEFT);
    player.movingRight = app.IsActionDown(BIND_RIGHT);

    if (player.movingLeft)
        SetAnimation(player, MoveAnimation(player, true), *m_host);
    else if (player.movingRight)
        SetAnimation(player, MoveAnimation(player, false), *m_host);
    else
        SetAnimation(player, RestAnimation(player), *m_host);

    // A held key jumps again at once after each landing.
    if (!player.jumping && app.IsActionDown(BIND_JUMP) && player.HasSupport())
    {
        player.jumping = true;
        player.jumpIndex = 0;
    }
}

void GSGame::FollowPlayer()
{
    PixelPoint view = ViewOffsetFor(Player().x, Player().y);
    m_sx = view.x;
    m_sy = view.y;
}

PixelPoint GSGame::ViewOffsetFor(int playerX, int playerY)
{
    return {-std::clamp(playerX - 320, 0, 384), -std::clamp(playerY - 240, 0, 800)};
}
