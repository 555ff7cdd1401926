#pragma once
// The title screen: title, credits, what the game is about, and the menu
// "Play Game", "Options", "Quit". Every other screen returns here. Besides
// the menu it has shortcuts: P plays, O opens the options, G shows the game
// over screen, D the fifth day's results and ending, Escape quits. The
// mouse works too: pointing at an entry selects it, a click chooses it.

#include "framework/AppState.h"
#include "game/MenuPointer.h"

class GSMenu : public CAppState
{
public:
    enum Entry
    {
        EntryPlay = 0,
        EntryOptions = 1,
        EntryQuit = 2,
        EntryCount = 3,
    };

    GSMenu() = default;

    CAppState* Clone() const override;
    void Init() override;
    void Exit() override;
    void UpdateFrame(float dt) override;
    void Render(IRenderDevice* renderer) override;
    // Its picture changes only with the keys (and the pointer) that reach it.
    bool IsStill() const override { return true; }

    int GetSelection() const { return m_selection; }

private:
    GSMenu(const GSMenu& other) = default;

    void Choose();
    static std::vector<MenuLine> Lines();

    int m_selection = EntryPlay;
    CMenuPointer m_pointer;
};
