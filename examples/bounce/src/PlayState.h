#pragma once
// A game: the paddle at the bottom (Left and Right move it), the ball, and a
// row of hearts at the top. The ball bounces off the walls, the paddle and
// the hearts, knocking each heart it meets off the row; a cleared row comes
// back with a faster ball. A ball that falls past the paddle ends the game,
// as Escape does: back to the title.

#include "framework/AppState.h"

#include <array>

class CPlayState : public CAppState
{
public:
    static constexpr int HeartCount = 8;

    CPlayState() = default;

    CAppState* Clone() const override { return new CPlayState(*this); }
    // When the state comes onto the stack: a fresh row, the ball on the paddle.
    void Init() override;
    void UpdateFrame(float elapsed) override;
    void Render(IRenderDevice* renderer) override;

private:
    CPlayState(const CPlayState&) = default;

    void MovePaddle(float elapsed);
    // Moves the ball by one short step and bounces it; false once it fell
    // past the paddle.
    bool StepBall(float elapsed);
    void BounceOffHearts();
    void NewRow();

    float m_paddleX = 0.0f;
    float m_ballX = 0.0f;
    float m_ballY = 0.0f;
    float m_ballSpeedX = 0.0f;
    float m_ballSpeedY = 0.0f;
    float m_speed = 0.0f;
    std::array<bool, HeartCount> m_hearts{};
};
