#pragma once
// After a missed quota: "GAME OVER" under a red heart that breaks after
// three seconds and falls apart a second later. Escape, jump or action
// returns to the menu at any time.

#include "framework/AppState.h"

class GSGameOver : public CAppState
{
public:
    GSGameOver() = default;

    CAppState* Clone() const override;
    void Init() override;
    void UpdateFrame(float dt) override;
    void Render(IRenderDevice* renderer) override;

    float ShownTime() const { return m_shownTime; }

private:
    GSGameOver(const GSGameOver& other) = default;

    float m_shownTime = 0.0f;
};
