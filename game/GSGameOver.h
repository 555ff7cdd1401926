#pragma once
// After a missed quota: "GAME OVER" under a red heart that breaks after
// three seconds and falls apart a second later, the hearts needed and made
// (when the day handed them over as "Goal" and "Achieved"), and which key
// goes on. Escape, jump, action, Return or Space returns to the menu at any
// time.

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
