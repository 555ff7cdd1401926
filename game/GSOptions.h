#pragma once
// The options: window or full screen, the sound and music volumes in steps
// of 10, and the four player keys. The screen opens on "Exit". Choosing a
// key entry waits for the next key or button, which becomes the binding (a
// key another action had goes to that action's old key: the two swap);
// Escape cancels the wait, and a second Escape leaves the screen. Changes
// go into the settings record and are saved at exit.
//
// Beside the window entry stands the mode the game is in. While a key entry
// waits, "Press a key..." says so below the entries; once a key is taken the
// same place tells which key each changed action has now. The mouse selects
// the entry it points at, a click chooses it, and the wheel over a volume
// turns it up or down.

#include "framework/AppState.h"
#include "game/MenuPointer.h"

#include <string>
#include <vector>

class GSOptions : public CAppState
{
public:
    enum Entry
    {
        EntryWindowMode = 0,
        EntrySoundVolume = 1,
        EntryMusicVolume = 2,
        EntryLeftKey = 3,
        EntryRightKey = 4,
        EntryJumpKey = 5,
        EntryActionKey = 6,
        EntryExit = 7,
        EntryCount = 8,
    };

    GSOptions() = default;

    CAppState* Clone() const override;
    void Init() override;
    void Exit() override;
    void UpdateFrame(float dt) override;
    void Render(IRenderDevice* renderer) override;

    int GetSelection() const { return m_selection; }
    bool IsWaitingForKey() const { return m_waitingForKey; }

private:
    GSOptions(const GSOptions& other) = default;

    // The key for the selected entry, once one is pressed.
    void TakeBinding();
    void Choose();
    // Left (-1) or right (+1) on the selected entry.
    void Adjust(int direction);
    // The wheel's notches over a volume select it and turn it.
    void TurnVolume(const MenuPointerInput& pointer);
    std::string EntryText(int entry) const;
    std::vector<MenuLine> Lines() const;
    void DrawWindowMode(IRenderDevice& renderer, int font);
    void DrawNotes(IRenderDevice& renderer, int font);

    int m_selection = EntryExit;
    bool m_waitingForKey = false;
    CMenuPointer m_pointer;
    // What the last rebind changed ("Left Key set to A"), until the next.
    std::vector<std::string> m_rebindNotes;
    // The key the device last turned down during this wait, or empty.
    std::string m_refusedKey;
};
