/*
 * Answers the menu screens' questions about keys through the one application object, joining fixed
 * scan codes with the player's own bindings.
 */
#include "game/MenuKeys.h"

#include "game/AppSettings.h"
#include "game/GameApp.h"

bool AnyKeyPressed(std::initializer_list<int> scanCodes)
{
    CGameApp& app = GameApp();
    for (int scanCode : scanCodes)
        if (app.WasKeyPressed(scanCode))
            return true;
    return false;
}

bool ChoosePressed()
{
    CGameApp& app = GameApp();
    // The fixed keys count whatever the player has bound to jump and action.
    return AnyKeyPressed(MenuKeys::Choose) || app.WasActionPressed(BIND_JUMP) ||
           app.WasActionPressed(BIND_ACTION);
}

std::string ContinuePrompt()
{
    CGameApp& app = GameApp();
    IInputDevice* input = app.Input();
    if (input == nullptr)
        return {};
    return "Press " + input->GetBindingName(app.Settings().GetBinding(BIND_ACTION)) +
           " to continue";
}
