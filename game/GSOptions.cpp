/*
 * Runs a list of eight entries whose texts are built afresh from the settings and devices each
 * time they are needed. UpdateFrame has two modes, told apart by m_waitingForKey: normally it
 * moves m_selection and hands over to Choose, Adjust or TurnVolume, and during a wait only Escape
 * and TakeBinding act. The selection must stay on the key entry for the whole wait, because
 * TakeBinding works out the action from it. Init attaches the pointer and Exit detaches it.
 */
#include "game/GSOptions.h"

#include "foundation/TextFormat.h"
#include "framework/devices/InputDevice.h"
#include "framework/devices/MusicDevice.h"
#include "framework/devices/RenderDevice.h"
#include "framework/devices/SoundDevice.h"
#include "game/Drawing.h"
#include "game/GameApp.h"
#include "game/MenuKeys.h"
#include "game/StateParams.h"

#include "platform/KeyCodes.h"

#include <algorithm>

namespace
{
constexpr int VolumeStep = 10;
// CGameApp::StartMusic sets the stored sound volume on this same channel; the two must agree.
constexpr int EffectsChannel = 1;
constexpr std::uint32_t UnselectedColour = 0xFF808080;

// Indexed by GSOptions::Entry. The jump from 230 to 410 leaves room for the notes at 280 and 300.
constexpr int EntryY[GSOptions::EntryCount] = {50, 80, 110, 140, 170, 200, 230, 410};

// Below the key entries, between them and "Exit".
constexpr int FirstNoteY = 280;
constexpr int NoteSpacing = 20;

struct KeyEntryTexts
{
    const char* bound;
    const char* waiting;
    // The action's name in the notes of a rebind.
    const char* name;
};

// Entries 3 to 6, for the actions 0 to 3.
constexpr KeyEntryTexts KeyTexts[] = {
    {"Left Key: %1%", "Left Key: Press Key", "Left Key"},
    {"Right Key: %1%", "Right Key: Press Key", "Right Key"},
    {"Jump Key: %1%", "Jump Key: Press Key", "Jump Key"},
    {"Action Key: %1%", "Action: Press Key", "Action Key"},
};

bool IsKeyEntry(int entry)
{
    return entry >= GSOptions::EntryLeftKey && entry <= GSOptions::EntryActionKey;
}

bool IsVolumeEntry(int entry)
{
    return entry == GSOptions::EntrySoundVolume || entry == GSOptions::EntryMusicVolume;
}

// Only meaningful for a key entry: EntryJumpKey is 5, and 5 - 3 gives action 2. The result indexes
// KeyTexts unchecked, so other entries must not get here.
int ActionOf(int entry)
{
    return entry - GSOptions::EntryLeftKey;
}

void ToggleWindowMode()
{
    if (IRenderDevice* renderer = GameApp().Renderer())
        renderer->ToggleFullscreen();
}

int SoundVolume()
{
    ISoundDevice* sound = GameApp().Sound();
    return sound != nullptr ? sound->GetVolume(EffectsChannel) : 0;
}

// The volume goes to the device at once and into the settings, which keep
// it for the next start.
void ChangeSoundVolume(int delta)
{
    CGameApp& app = GameApp();
    ISoundDevice* sound = app.Sound();
    if (sound == nullptr)
        return;
    // The step starts from the device's own volume and is held to 0 to 100, so 95 plus 10 gives
    // 100.
    int volume = std::clamp(sound->GetVolume(EffectsChannel) + delta, 0, 100);
    sound->SetVolume(volume, EffectsChannel);
    app.Settings().SetSoundVolume(volume);
}

void ChangeMusicVolume(int delta)
{
    CGameApp& app = GameApp();
    CAppSettings& settings = app.Settings();
    // Unlike the sound volume, this one steps from the settings, so it can be changed without a
    // music device. The value is read back below so that the device gets exactly what the settings
    // hold.
    settings.SetMusicVolume(settings.GetMusicVolume() + delta);
    if (IMusicDevice* music = app.Music())
        music->SetVolume(settings.GetMusicVolume());
}
} // namespace

CAppState* GSOptions::Clone() const
{
    return new GSOptions(*this);
}

void GSOptions::Init()
{
    m_selection = EntryExit;
    m_waitingForKey = false;
    m_pointer.Attach(GameApp().Input());
}

void GSOptions::Exit()
{
    m_pointer.Detach();
}

void GSOptions::UpdateFrame(float)
{
    // Asked every frame: a click made while waiting for a key is that key,
    // not a choice to act on once the wait is over.
    const MenuPointerInput pointer = m_pointer.Take(Lines());
    // Tested before TakeBinding, so that Escape ends the wait instead of being offered as the new
    // key.
    if (AnyKeyPressed({DIK_ESCAPE}))
    {
        if (m_waitingForKey)
            m_waitingForKey = false;
        else
            RequestStateChange("GSMenu");
        return;
    }
    // The key press that began the wait is not taken as the binding, since TakeBinding first runs
    // in the following frame.
    if (m_waitingForKey)
    {
        TakeBinding();
        return;
    }
    if (pointer.pointed >= 0)
        m_selection = pointer.pointed;
    // Adding EntryCount - 1 steps back one without going negative: from 0, (0 + 7) % 8 is 7, the
    // last entry.
    if (AnyKeyPressed(MenuKeys::Up))
        m_selection = (m_selection + EntryCount - 1) % EntryCount;
    if (AnyKeyPressed(MenuKeys::Down))
        m_selection = (m_selection + 1) % EntryCount;
    if (pointer.clicked >= 0)
        m_selection = pointer.clicked;
    if (ChoosePressed() || pointer.clicked >= 0)
    {
        Choose();
        // A wait that has just begun must end the frame here: TurnVolume could still move the
        // selection to a volume, and the awaited key would then be bound with the wrong action
        // number.
        if (m_waitingForKey)
            return;
    }
    CGameApp& app = GameApp();
    // The arrow keys work whatever the player has bound, and an arrow that is also the bound key
    // still gives one step, not two.
    if (AnyKeyPressed({DIK_LEFT}) || app.WasActionPressed(BIND_LEFT))
        Adjust(-1);
    if (AnyKeyPressed({DIK_RIGHT}) || app.WasActionPressed(BIND_RIGHT))
        Adjust(+1);
    TurnVolume(pointer);
}

void GSOptions::TurnVolume(const MenuPointerInput& pointer)
{
    // The wheel acts on the line it was turned over, which need not be the selected one.
    if (pointer.wheel == 0 || !IsVolumeEntry(pointer.wheelLine))
        return;
    m_selection = pointer.wheelLine;
    const int direction = pointer.wheel > 0 ? +1 : -1;
    // Counts toward the wheel's value from either side: for -2 it passes 0 and -1, two calls of
    // Adjust(-1), which lower the volume by 20.
    for (int notch = 0; notch != pointer.wheel; notch += direction)
        Adjust(direction);
}

void GSOptions::TakeBinding()
{
    IInputDevice* input = GameApp().Input();
    if (input == nullptr)
        return;
    int code = input->GetPressedBinding();
    // Zero means that nothing was pressed in this frame, so the wait goes on.
    if (code == 0)
        return;
    // A refused key does not end the wait; its name is kept for the hint that DrawNotes shows, and
    // the player can press another.
    if (!input->AcceptBinding(code))
    {
        m_refusedKey = input->GetBindingName(code);
        return;
    }
    CAppSettings& settings = GameApp().Settings();
    const int action = ActionOf(m_selection);
    // Must be read before AssignBinding replaces it, since the second note below needs the old
    // key.
    const int previous = settings.GetBinding(action);
    const int swapped = settings.AssignBinding(action, code);
    m_waitingForKey = false;
    input->ConfirmBinding(code);
    m_rebindNotes = {std::string(KeyTexts[action].name) + " set to " + input->GetBindingName(code)};
    // With Left on A and Jump on B, choosing B for Left gives the notes "Left Key set to B" and
    // "Jump Key set to A". A negative index means that no other action was changed.
    if (swapped >= 0)
        m_rebindNotes.push_back(std::string(KeyTexts[swapped].name) + " set to " +
                                input->GetBindingName(previous));
}

void GSOptions::Choose()
{
    if (m_selection == EntryWindowMode)
        ToggleWindowMode();
    else if (IsKeyEntry(m_selection))
    {
        // Old notes and an old refusal are dropped here, so the new wait starts with the "Escape
        // cancels" hint.
        m_waitingForKey = true;
        m_rebindNotes.clear();
        m_refusedKey.clear();
    }
    else if (m_selection == EntryExit)
        RequestStateChange("GSMenu");
}

void GSOptions::Adjust(int direction)
{
    // There are only two modes, so left and right both toggle.
    if (m_selection == EntryWindowMode)
        ToggleWindowMode();
    else if (m_selection == EntrySoundVolume)
        ChangeSoundVolume(direction * VolumeStep);
    else if (m_selection == EntryMusicVolume)
        ChangeMusicVolume(direction * VolumeStep);
}

std::string GSOptions::EntryText(int entry) const
{
    CGameApp& app = GameApp();
    switch (entry)
    {
    case EntryWindowMode:
        return "Toggle windowed/fullscreen";
    case EntrySoundVolume:
        return (CTextFormat("Sound Volume %1%%%") % static_cast<std::int32_t>(SoundVolume())).Str();
    case EntryMusicVolume:
        return (CTextFormat("Music Volume %1%%%") %
                static_cast<std::int32_t>(app.Settings().GetMusicVolume()))
            .Str();
    case EntryExit:
        return "Exit";
    default:
        break;
    }
    // Only the entries 3 to 6 get past the switch, which keeps the index within KeyTexts.
    const KeyEntryTexts& texts = KeyTexts[ActionOf(entry)];
    if (m_waitingForKey && entry == m_selection)
        return texts.waiting;
    IInputDevice* input = app.Input();
    std::string name =
        input != nullptr ? input->GetBindingName(app.Settings().GetBinding(ActionOf(entry))) : "";
    return (CTextFormat(texts.bound) % name).Str();
}

std::vector<MenuLine> GSOptions::Lines() const
{
    std::vector<MenuLine> lines;
    for (int entry = 0; entry < EntryCount; ++entry)
        lines.push_back({EntryY[entry], EntryText(entry)});
    return lines;
}

void GSOptions::Render(IRenderDevice* renderer)
{
    int font = GameFont();
    // Only the selected entry can wait for a key, so "Press Key" is always white.
    for (int entry = 0; entry < EntryCount; ++entry)
        renderer->DrawTextCentered(font, 320, EntryY[entry], EntryText(entry),
                                   entry == m_selection ? TextWhite : UnselectedColour);
    DrawWindowMode(*renderer, font);
    DrawNotes(*renderer, font);
}

void GSOptions::DrawWindowMode(IRenderDevice& renderer, int font)
{
    const char* mode = renderer.IsFullscreen() ? "(fullscreen)" : "(windowed)";
    // Drawn separately, to the right of the entry, so that the entry's own text stays centred and
    // matches the line given to the pointer.
    renderer.DrawTextLeft(font, RightOfCentredText(EntryText(EntryWindowMode)),
                          EntryY[EntryWindowMode], mode,
                          m_selection == EntryWindowMode ? TextWhite : UnselectedColour);
}

void GSOptions::DrawNotes(IRenderDevice& renderer, int font)
{
    if (m_waitingForKey)
    {
        renderer.DrawTextCentered(font, 320, FirstNoteY, "Press a key...", TextWhite);
        const std::string hint =
            m_refusedKey.empty() ? "Escape cancels" : m_refusedKey + " cannot be chosen";
        renderer.DrawTextCentered(font, 320, FirstNoteY + NoteSpacing, hint, UnselectedColour);
        return;
    }
    int y = FirstNoteY;
    for (const std::string& note : m_rebindNotes)
    {
        renderer.DrawTextCentered(font, 320, y, note, TextWhite);
        y += NoteSpacing;
    }
}
