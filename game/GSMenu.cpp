/*
 * Turns the keys, the shortcuts and the mouse into requests for another state or for the end of
 * the program. UpdateFrame handles the shortcuts first, then lets the pointer and the keys move
 * m_selection, which Choose acts on. Lines supplies the same positions and texts to the pointer
 * and to Render, so an entry is drawn where it can be clicked. Init attaches the pointer to the
 * input device and Exit detaches it again.
 */
#include "game/GSMenu.h"

#include "framework/devices/RenderDevice.h"
#include "game/Drawing.h"
#include "game/GameApp.h"
#include "game/MenuKeys.h"
#include "game/StateParams.h"

#include "platform/KeyCodes.h"

namespace
{
constexpr std::uint32_t CreditColour = 0xFF707030;
constexpr std::uint32_t TextColour = 0xFF707070;
constexpr std::uint32_t UnselectedColour = 0xFF808080;

const char* const Explanation[] = {
    "Earn money to get a presentable present", "for your girlfriend. The machine",
    "produces valentine hearts. Make",         "sure the machine is working correctly",
    "and producing packaged red hearts.",      "The machine keeps breaking. To repair",
    "the parts step in front and press the",   "repair key. Survive 5 shifts!",
};

// Indexed by GSMenu::Entry, so the order here must follow the enum.
const char* const EntryNames[GSMenu::EntryCount] = {"Play Game", "Options", "Quit"};
constexpr int FirstEntryY = 390;
constexpr int EntrySpacing = 30;

// The fifth day's results with 13 hearts, then the ending.
void ShowEnding()
{
    CAppState* done = MakeState("GSDone");
    if (done == nullptr)
        return;
    // Level counts from zero, so 4 is the fifth day.
    SetIntParam(*done, "Level", 4);
    SetIntParam(*done, "Goal", 5);
    SetIntParam(*done, "Achieved", 13);
    RequestStateChange(done);
}
} // namespace

CAppState* GSMenu::Clone() const
{
    return new GSMenu(*this);
}

void GSMenu::Init()
{
    m_selection = EntryPlay;
    m_pointer.Attach(GameApp().Input());
}

void GSMenu::Exit()
{
    m_pointer.Detach();
}

std::vector<MenuLine> GSMenu::Lines()
{
    std::vector<MenuLine> lines;
    for (int entry = 0; entry < EntryCount; ++entry)
        lines.push_back({FirstEntryY + EntrySpacing * entry, EntryNames[entry]});
    return lines;
}

void GSMenu::UpdateFrame(float)
{
    if (AnyKeyPressed({DIK_P}))
        RequestStateChange("GSGame");
    if (AnyKeyPressed({DIK_O}))
        RequestStateChange("GSOptions");
    if (AnyKeyPressed({DIK_G}))
        RequestStateChange("GSGameOver");
    if (AnyKeyPressed({DIK_ESCAPE}))
        RequestShutDown();
    if (AnyKeyPressed({DIK_D}))
        ShowEnding();
    const MenuPointerInput pointer = m_pointer.Take(Lines());
    // The pointer goes first, so a key pressed in the same frame moves on from the entry under the
    // mouse.
    if (pointer.pointed >= 0)
        m_selection = pointer.pointed;
    // Two steps forward among three entries are one step back, without a negative remainder: from
    // 0 to 2, from 2 to 1. The 2 is EntryCount - 1 and must change with it.
    if (AnyKeyPressed(MenuKeys::Up))
        m_selection = (m_selection + 2) % EntryCount;
    if (AnyKeyPressed(MenuKeys::Down))
        m_selection = (m_selection + 1) % EntryCount;
    // Applied after the keys, so that Choose acts on the clicked entry even if an arrow moved the
    // selection in this frame.
    if (pointer.clicked >= 0)
        m_selection = pointer.clicked;
    if (ChoosePressed() || pointer.clicked >= 0)
        Choose();
}

void GSMenu::Choose()
{
    if (m_selection == EntryPlay)
        RequestStateChange("GSGame");
    else if (m_selection == EntryOptions)
        RequestStateChange("GSOptions");
    else
        RequestShutDown();
}

void GSMenu::Render(IRenderDevice* renderer)
{
    DrawNamedSection(*renderer, 147, 30, "Title.1");
    DrawNamedSection(*renderer, 316, 30, "Title.2");
    int font = GameFont();
    renderer->DrawTextCentered(font, 320, 116, "Game by the Ambrel team", CreditColour);
    renderer->DrawTextCentered(font, 320, 131, "Music by the Ambrel team", CreditColour);
    int y = 160;
    for (const char* line : Explanation)
    {
        renderer->DrawTextCentered(font, 320, y, line, TextColour);
        y += 25;
    }
    const std::vector<MenuLine> lines = Lines();
    for (int entry = 0; entry < EntryCount; ++entry)
        renderer->DrawTextCentered(font, 320, lines[entry].y, lines[entry].text,
                                   entry == m_selection ? TextWhite : UnselectedColour);
}
