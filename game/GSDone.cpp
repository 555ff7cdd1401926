/*
 * Pays out a finished day and leads on to the next day, or through a short ending to the menu. The
 * parameters "Achieved" and "Money" are themselves the running count: UpdateFrame moves hearts
 * from one to the other, and the drawing reads them back. The ending is a second mode of the same
 * state, switched on by m_endingStarted and stepped through m_phase by UpdateEnding. Init must run
 * first, since it pays the wage and rewinds the ending.
 */
#include "game/GSDone.h"

#include "framework/devices/RenderDevice.h"
#include "game/AppSettings.h"
#include "game/Drawing.h"
#include "game/GameApp.h"
#include "game/MenuKeys.h"
#include "game/StateParams.h"

#include "platform/KeyCodes.h"

#include <algorithm>

namespace
{
constexpr int LastLevel = 4;
constexpr int Wage = 500;
constexpr int HeartValue = 10;
constexpr float CountInterval = 0.5f;
constexpr float WalkSpeed = 90.0f;
constexpr float WalkEndX = 300.0f;
constexpr float HeartRiseSpeed = 40.0f;
constexpr float HeartTopY = -64.0f;
constexpr int StackedHearts = 5;
// Below the results, and below the two figures of the ending.
constexpr int PromptY = 330;
} // namespace

CAppState* GSDone::Clone() const
{
    return new GSDone(*this);
}

void GSDone::Init()
{
    m_isLastDay = GetIntParam(*this, "Level") == LastLevel;
    m_endingStarted = false;
    // The day may have ended in the middle of a repair.
    GameApp().StopSound("Repair");
    m_countClock = 0.0f;
    // The wage goes straight into the parameter, so each call of Init pays once: 700 becomes 1200
    // before the first heart is counted.
    SetIntParam(*this, "Money", GetIntParam(*this, "Money") + Wage);
    m_walkAnimPos = GameApp().AnimationPos("Player.Walk.R");
    m_phase = PhaseWalk;
    m_walkerX = -64.0f;
    m_arc.Rewind();
    m_sweep.Rewind();
    m_wobble.Rewind();
    m_heartY = 190.0f;
}

void GSDone::UpdateFrame(float dt)
{
    if (m_endingStarted)
        UpdateEnding(dt);
    CountHearts(dt);

    CGameApp& app = GameApp();
    // The keys work at any moment, also during the count-up or in the middle of the ending;
    // IsWaitingForKey decides only whether the prompt shows.
    if (!app.WasKeyPressed(DIK_ESCAPE) && !app.WasActionPressed(BIND_ACTION) &&
        !AnyKeyPressed(MenuKeys::Choose))
        return;
    // The running ending is tested first because m_isLastDay stays true throughout it; the other
    // way round, a press could not reach the menu.
    if (m_endingStarted)
        RequestStateChange("GSMenu");
    else if (m_isLastDay)
        m_endingStarted = true;
    else
    {
        // This has to come before "Money" is copied to the next day, or the hearts still uncounted
        // would be missing from it. It leaves "Achieved" at 0, so a further press adds nothing
        // twice.
        CountRest();
        CAppState* next = MakeState("GSGame");
        if (next == nullptr)
            return;
        SetIntParam(*next, "Level", GetIntParam(*this, "Level") + 1);
        SetIntParam(*next, "Money", GetIntParam(*this, "Money"));
        RequestStateChange(next);
    }
}

void GSDone::UpdateEnding(float dt)
{
    // The last phase must return before the walk code, which would find the player at the end of
    // the walk and set the phase back to the hand-over.
    if (m_phase == PhaseHeartRises)
    {
        m_wobble.Advance(dt);
        m_heartY = std::max(m_heartY - dt * HeartRiseSpeed, HeartTopY);
        return;
    }
    m_walkerX += dt * WalkSpeed;
    // The walk covers 364 pixels, from -64 to 300, in about 4 seconds. During the hand-over each
    // frame steps past the end again and is put back here, which is how the two tweens keep
    // advancing. The walk animation is not advanced on this path, so the player stands still.
    if (m_walkerX >= WalkEndX)
    {
        m_walkerX = WalkEndX;
        m_phase = PhaseHandOver;
        m_arc.Advance(dt);
        m_sweep.Advance(dt);
        if (m_arc.IsDone())
            m_phase = PhaseHeartRises;
        return;
    }
    // The count-up waits while the player walks in.
    m_countClock = 0.0f;
    GameApp().AdvanceAnimation(m_walkAnimPos, dt * 1000.0f);
}

void GSDone::CountHearts(float dt)
{
    m_countClock += dt;
    // A long frame can count several hearts, and the remainder carries over: 1.2 s from a clock of
    // 0 counts two and leaves 0.2 s. With no hearts left the clock is still drained, so no backlog
    // builds up.
    while (m_countClock >= CountInterval)
    {
        m_countClock -= CountInterval;
        int achieved = GetIntParam(*this, "Achieved");
        if (achieved > 0)
        {
            SetIntParam(*this, "Achieved", achieved - 1);
            SetIntParam(*this, "Money", GetIntParam(*this, "Money") + HeartValue);
        }
    }
}

void GSDone::CountRest()
{
    int achieved = GetIntParam(*this, "Achieved");
    if (achieved <= 0)
        return;
    SetIntParam(*this, "Achieved", 0);
    SetIntParam(*this, "Money", GetIntParam(*this, "Money") + achieved * HeartValue);
}

// In the ending the prompt waits for the heart to reach HeartTopY: from 190 to -64 at 40 pixels a
// second, about 6.4 s. UpdateEnding clamps the height to exactly that value, so the comparison is
// sure to be met.
bool GSDone::IsWaitingForKey() const
{
    if (m_endingStarted)
        return m_phase == PhaseHeartRises && m_heartY <= HeartTopY;
    return GetIntParam(*this, "Achieved") <= 0;
}

void GSDone::Render(IRenderDevice* renderer)
{
    int font = GameFont();
    // The carried stack and the rising heart cross the words: drawn first,
    // they pass behind them.
    if (m_endingStarted)
        DrawEnding(*renderer);
    renderer->DrawTextCentered(font, 320, 180, "WELL DONE", TextWhite);
    if (!m_endingStarted)
        DrawResults(*renderer, font);
    if (IsWaitingForKey())
        renderer->DrawTextCentered(font, 320, PromptY, ContinuePrompt(), TextWhite);
}

void GSDone::DrawResults(IRenderDevice& renderer, int font)
{
    renderer.DrawTextLeft(font, 100, 220, "NEEDED HEARTS", TextWhite);
    renderer.DrawTextRight(font, 540, 220, GetParam("Goal"), TextWhite);
    renderer.DrawTextLeft(font, 100, 240, "CONSTRUCTED HEARTS", TextWhite);
    renderer.DrawTextRight(font, 540, 240, GetParam("Achieved"), TextWhite);
    renderer.DrawTextCentered(font, 320, 280, "You earned " + GetParam("Money") + " Euro",
                              TextWhite);
}

void GSDone::DrawEnding(IRenderDevice& renderer)
{
    int walkerX = static_cast<int>(m_walkerX);
    if (m_phase == PhaseWalk)
    {
        // Each heart sits 6 pixels above the one before and is drawn over it, so the top halves
        // run from y 190 up to 166.
        for (int k = 0; k < StackedHearts; ++k)
        {
            DrawNamedSection(renderer, walkerX - 28, 190 - 6 * k, "Heart.Packed.Top");
            DrawNamedSection(renderer, walkerX - 28, 222 - 6 * k, "Heart.Packed.Bottom");
        }
    }
    else if (m_phase == PhaseHandOver)
    {
        // The stack travels in an arc from x 272 to 332.
        int h = static_cast<int>(m_sweep.Value());
        int l = static_cast<int>(m_arc.Value());
        for (int k = 0; k < StackedHearts; ++k)
        {
            // At the walk's end the carried stack is at 300 - 28 = 272, so a sweep value of 60
            // continues from there without a jump, and 0 puts the stack at 332.
            DrawNamedSection(renderer, 332 - h, 190 - l - 6 * k, "Heart.Packed.Top");
            DrawNamedSection(renderer, 332 - h, 222 - l - 6 * k, "Heart.Packed.Bottom");
        }
    }
    else
    {
        int x = static_cast<int>(m_wobble.Value()) + 328;
        int y = static_cast<int>(m_heartY);
        DrawNamedSection(renderer, x, y, "Heart.Red.Top");
        DrawNamedSection(renderer, x, y + 32, "Heart.Red.Bottom");
    }
    DrawAnimationFrame(renderer, walkerX, 270, m_walkAnimPos);
    DrawNamedSection(renderer, 360, 270, "Girl");
}
