#pragma once
// The title: the game's name, a heart that beats, and the key that starts a
// game. Space or Return plays; Escape ends the program.

#include "framework/AppState.h"

class CTitleState : public CAppState
{
public:
    CTitleState() = default;

    // The stack copies states it is given by name (the state registry makes
    // a new one each time), so every state can clone itself.
    CAppState* Clone() const override { return new CTitleState(*this); }
    void UpdateFrame(float elapsed) override;
    void Render(IRenderDevice* renderer) override;

private:
    CTitleState(const CTitleState&) = default;

    float m_time = 0.0f;
};
