#pragma once
// The game's application, one global object (see Main.cpp). On top of the
// framework's application it names the asset project and the save folder,
// registers the five game states, loads and stores the player's settings
// and window mode, starts the title music and clears the screen before the
// states draw.
//
// Game code reaches it through GameApp(), and through it the devices, the
// assets (looked up by name each time they are used: a renderer switch
// rebuilds them) and the settings. Everything a state asks of the input
// device goes through the helpers here, which answer "not pressed" when
// there is no input device at all.

#include "framework/VexelApp2d.h"
#include "game/AppSettings.h"
#include "game/FloorHost.h"
#include "game/SettingsFile.h"

#include <cstdint>
#include <optional>
#include <string>

// The devices the game talks to. A running game uses the plug-ins that the
// framework loaded; a game driven without a window (the tests) is handed
// its devices instead. A null entry leaves the framework's device in place.
struct GameDevices
{
    IRenderDevice* renderer = nullptr;
    ISoundDevice* sound = nullptr;
    IMusicDevice* music = nullptr;
    IInputDevice* input = nullptr;
};

class CGameApp : public CVexelApp2d, public IFloorHost
{
public:
    // Registers the game states, then opens the asset project
    // "Ambrel.assetproject" with the save folder "Ozmi Games/Ambrel".
    CGameApp();
    ~CGameApp() override;

    // Names and creates the save folder, then loads the asset project from
    // the program folder. The project is loaded even when the folder cannot
    // be made (the game then runs but keeps no settings). True when both
    // worked.
    bool OpenGameData(const std::string& assetProject, const std::string& saveFolder);

    // The menu, the settings, the window mode the player chose, the title
    // music, the volumes, the random seed and the session, then the
    // framework's own start (animations and splines). A replay plays with
    // the recording's settings and seed and never writes the player's files.
    bool InitInstance() override;
    // The random seed to play with (--seed) instead of the clock's.
    void ChooseSeed(std::uint32_t seed) { m_chosenSeed = seed; }
    // Seeds the random numbers and starts the session that is recorded or
    // replayed (GetSession): InitInstance does it, a test that drives the
    // game without the main loop calls it itself.
    void StartSession();
    // Pops every state and writes the settings, unless there was no input
    // device to bind keys with or the file on disk could not be read; then
    // the window mode, when the player changed it.
    void OnDestroy() override;
    // Clears the screen, draws every state bottom to top, then the GUI.
    void Render(IRenderDevice* renderer) override;
    // The states do their own work and the framework updates the GUI tree;
    // here the window mode is noted, however it was changed (the options,
    // Alt+Enter), as the renderer is gone by the time OnDestroy saves it.
    void UpdateFrame(float elapsed) override;

    CAppSettings& Settings() { return m_settings; }
    // Whether OnDestroy will write the settings.
    bool WillSaveSettings() const { return m_saveSettings; }

    void UseDevices(const GameDevices& devices) { m_devices = devices; }
    IRenderDevice* Renderer() const;
    ISoundDevice* Sound() const;
    IMusicDevice* Music() const;
    IInputDevice* Input() const;

    // The input device's answers; without a device nothing is ever pressed.
    bool WasKeyPressed(int scanCode);
    // For the key bound to the action (BindAction) in the settings.
    bool IsActionDown(int action);
    bool WasActionPressed(int action);

    // The floor's host: sounds by asset name (nothing without the sound
    // device or the asset), and the application's animations.
    void PlaySound(const std::string& name) override;
    void LoopSound(const std::string& name) override;
    void StopSound(const std::string& name) override;
    AnimationPosition AnimationPos(const std::string& name) override;
    void AdvanceAnimation(AnimationPosition& position, float milliseconds) override;
    // The session's simulation step, with the play state's digest.
    void ObjectStepTaken(const GSGame& day) override;

    static constexpr const char* SettingsFileName = "settings.dat";
    static constexpr const char* WindowModeFileName = "display.cfg";

private:
    void LoadPlayerSettings();
    // The mode of display.cfg wins over the one korvex.cfg started the
    // renderer in: the file holds the player's own choice.
    void ApplyChosenWindowMode();
    void SaveWindowMode();
    void StartMusic();

    CAppSettings m_settings;
    GameDevices m_devices;
    bool m_saveSettings = false;
    std::optional<std::uint32_t> m_chosenSeed;
    WindowModeFileState m_windowModeFile = WindowModeFileState::Missing;
    // Whether a renderer has shown the game, in which mode at the start, and
    // in which mode last.
    bool m_windowModeSeen = false;
    bool m_fullscreenAtStart = false;
    bool m_fullscreen = false;
};

// The application of the running game. Only valid while a CGameApp exists.
CGameApp& GameApp();

// Registers "GSMenu", "GSOptions", "GSGame", "GSDone" and "GSGameOver",
// replacing earlier factories of those names.
void RegisterGameStates();
