#pragma once
// The day's results after a met quota: "WELL DONE", the hearts needed and
// made, and the money, into which the day's hearts are counted one every
// half second (10 each, on top of the day's wage of 500). Escape, the
// action key, Return or Space adds the rest at once and starts the next
// day; after the fifth day it starts the ending instead (the player walks
// in with the packed hearts, hands them to the girl, a heart rises), and a
// further press returns to the menu. Once the count is done, and once the
// heart has risen out of sight, a line says which key goes on. The ending
// draws "WELL DONE" over its hearts, which pass behind it.
//
// Parameters: "Level" (0..4), "Goal", "Achieved", "Money" (before this day).

#include "assets/Animation.h"
#include "framework/AppState.h"
#include "game/Tweens.h"

class GSDone : public CAppState
{
public:
    // The phases of the ending.
    enum Phase
    {
        PhaseWalk = 0,
        PhaseHandOver = 1,
        PhaseHeartRises = 2,
    };

    GSDone() = default;

    CAppState* Clone() const override;
    // Pays the day's wage and sets the ending up.
    void Init() override;
    void UpdateFrame(float dt) override;
    void Render(IRenderDevice* renderer) override;

    bool IsLastDay() const { return m_isLastDay; }
    bool IsEndingStarted() const { return m_endingStarted; }
    int GetPhase() const { return m_phase; }
    float WalkerX() const { return m_walkerX; }
    float HeartY() const { return m_heartY; }

private:
    GSDone(const GSDone& other) = default;

    void UpdateEnding(float dt);
    // One heart into money every half second.
    void CountHearts(float dt);
    // Every heart not yet counted, at once.
    void CountRest();
    void DrawResults(IRenderDevice& renderer, int font);
    // After the count-up, and at the end of the ending.
    bool IsWaitingForKey() const;
    void DrawEnding(IRenderDevice& renderer);

    float m_countClock = 0.0f;
    bool m_isLastDay = false;
    bool m_endingStarted = false;
    AnimationPosition m_walkAnimPos;
    int m_phase = PhaseWalk;
    float m_walkerX = -64.0f;
    CSineTween m_arc{1.0f, 30.0f, 0.0f};
    CCosineTween m_sweep{1.0f, 30.0f, 30.0f};
    // The rising heart sways 20 pixels either way, once in 4.5 s.
    CWobble m_wobble{20.0f, 0.0f, 80.0f};
    float m_heartY = 190.0f;
};
