#include "PlayState.h"

#include "BounceApp.h"

#include "framework/devices/RenderDevice.h"
#include "platform/KeyCodes.h"

#include <algorithm>
#include <cmath>

namespace
{
// Sizes of the art (data/art/bounce.art), in pixels.
constexpr float PaddleWidth = 64.0f;
constexpr float PaddleTop = 440.0f;
constexpr float BallRadius = 6.0f;
constexpr float HeartHalfWidth = 8.0f;
constexpr float HeartHalfHeight = 7.0f;
constexpr float HeartRowY = 60.0f;
constexpr float HeartSpacing = 72.0f;
constexpr float FirstHeartX = 68.0f;

constexpr float PaddleSpeed = 420.0f; // pixels per second
constexpr float StartSpeed = 260.0f;  // the ball's, pixels per second
constexpr float SpeedUp = 1.15f;      // for each cleared row
// The ball moves in steps this long, so that it never skips past the
// paddle or a heart in a slow frame.
constexpr float BallStep = 0.005f;
// A frame longer than this (the window was dragged, the machine stalled)
// counts as this long.
constexpr float LongestFrame = 0.1f;

constexpr float Width = static_cast<float>(CBounceApp::ScreenWidth);
constexpr float Height = static_cast<float>(CBounceApp::ScreenHeight);

float HeartX(int index)
{
    return FirstHeartX + HeartSpacing * static_cast<float>(index);
}
} // namespace

void CPlayState::Init()
{
    m_paddleX = (Width - PaddleWidth) / 2.0f;
    m_speed = StartSpeed;
    m_ballX = Width / 2.0f;
    m_ballY = PaddleTop - BallRadius;
    // Up and to the right, at 45 degrees.
    m_ballSpeedX = m_speed * 0.7071f;
    m_ballSpeedY = -m_speed * 0.7071f;
    NewRow();
}

void CPlayState::UpdateFrame(float elapsed)
{
    CBounceApp& app = BounceApp();
    if (app.WasKeyPressed(DIK_ESCAPE))
    {
        ChangeStateTo("Title");
        return;
    }
    elapsed = std::min(elapsed, LongestFrame);
    MovePaddle(elapsed);
    for (float left = elapsed; left > 0.0f; left -= BallStep)
    {
        if (!StepBall(std::min(left, BallStep)))
        {
            app.Play("Miss");
            ChangeStateTo("Title");
            return;
        }
    }
}

void CPlayState::MovePaddle(float elapsed)
{
    CBounceApp& app = BounceApp();
    float direction = 0.0f;
    if (app.IsKeyDown(DIK_LEFT))
        direction -= 1.0f;
    if (app.IsKeyDown(DIK_RIGHT))
        direction += 1.0f;
    m_paddleX =
        std::clamp(m_paddleX + direction * PaddleSpeed * elapsed, 0.0f, Width - PaddleWidth);
}

bool CPlayState::StepBall(float elapsed)
{
    CBounceApp& app = BounceApp();
    m_ballX += m_ballSpeedX * elapsed;
    m_ballY += m_ballSpeedY * elapsed;

    // The walls: left, right and top.
    if ((m_ballX < BallRadius && m_ballSpeedX < 0.0f) ||
        (m_ballX > Width - BallRadius && m_ballSpeedX > 0.0f))
    {
        m_ballSpeedX = -m_ballSpeedX;
        app.Play("Bounce");
    }
    if (m_ballY < BallRadius && m_ballSpeedY < 0.0f)
    {
        m_ballSpeedY = -m_ballSpeedY;
        app.Play("Bounce");
    }

    // The paddle sends the ball back up, more to the side the further from
    // its middle the ball meets it.
    const bool overPaddle = m_ballX >= m_paddleX && m_ballX <= m_paddleX + PaddleWidth;
    if (m_ballSpeedY > 0.0f && overPaddle && m_ballY + BallRadius >= PaddleTop &&
        m_ballY < PaddleTop)
    {
        const float offset = (m_ballX - (m_paddleX + PaddleWidth / 2.0f)) / (PaddleWidth / 2.0f);
        const float angle = offset * 1.0f; // up to about 57 degrees from the vertical
        m_ballSpeedX = m_speed * std::sin(angle);
        m_ballSpeedY = -m_speed * std::cos(angle);
        app.Play("Bounce");
    }

    BounceOffHearts();
    return m_ballY - BallRadius < Height;
}

void CPlayState::BounceOffHearts()
{
    for (int i = 0; i < HeartCount; ++i)
    {
        if (!m_hearts[static_cast<std::size_t>(i)])
            continue;
        const float dx = std::fabs(m_ballX - HeartX(i));
        const float dy = std::fabs(m_ballY - HeartRowY);
        if (dx > HeartHalfWidth + BallRadius || dy > HeartHalfHeight + BallRadius)
            continue;
        m_hearts[static_cast<std::size_t>(i)] = false;
        // Off the side it came from: the one where it overlaps the least.
        if (HeartHalfWidth + BallRadius - dx < HeartHalfHeight + BallRadius - dy)
            m_ballSpeedX = -m_ballSpeedX;
        else
            m_ballSpeedY = -m_ballSpeedY;
        BounceApp().Play("Pop");
        if (std::none_of(m_hearts.begin(), m_hearts.end(), [](bool there) { return there; }))
        {
            m_speed *= SpeedUp;
            m_ballSpeedX *= SpeedUp;
            m_ballSpeedY *= SpeedUp;
            NewRow();
        }
        return;
    }
}

void CPlayState::NewRow()
{
    m_hearts.fill(true);
}

void CPlayState::Render(IRenderDevice* renderer)
{
    CBounceApp& app = BounceApp();
    for (int i = 0; i < HeartCount; ++i)
    {
        if (m_hearts[static_cast<std::size_t>(i)])
            app.Draw(*renderer, "Heart", static_cast<int>(HeartX(i)), static_cast<int>(HeartRowY));
    }
    app.Draw(*renderer, "Paddle", static_cast<int>(m_paddleX), static_cast<int>(PaddleTop));
    app.Draw(*renderer, "Ball", static_cast<int>(m_ballX), static_cast<int>(m_ballY));
}
