/*
 * Joins the game to the framework: the constructor publishes the application through g_game,
 * registers the states and opens the assets, and InitInstance loads the settings, sets the window
 * mode and starts the music and the session. While the game runs, states reach devices, sounds and
 * key bindings through the helpers here. OnDestroy empties the state stack and then writes the
 * settings and the window mode, as far as the flags set while loading allow it. A replay takes its
 * settings and seed from the recording and leaves the player's files alone.
 */
#include "game/GameApp.h"

#include "assets/AssetLoader.h"
#include "foundation/Assert.h"
#include "foundation/Log.h"
#include "foundation/Paths.h"
#include "framework/StateRegistry.h"
#include "framework/devices/InputDevice.h"
#include "framework/devices/MusicDevice.h"
#include "framework/devices/RenderDevice.h"
#include "framework/devices/SoundDevice.h"
#include "game/GSDone.h"
#include "game/GSGame.h"
#include "game/GSGameOver.h"
#include "game/GSMenu.h"
#include "game/GSOptions.h"
#include "game/PlayDigest.h"
#include "game/Random.h"
#include "game/StateParams.h"

#include "foundation/ByteBuffer.h"
#include "foundation/MemoryStream.h"

#include <cstdio>

namespace
{
CGameApp* g_game = nullptr;

// A window that takes no key leaves a player puzzled, so this one goes to
// stderr as well as to the log.
void ReportNoInput()
{
    LogWarning("CGameApp: no input device; the settings will not be saved");
    std::fprintf(stderr, "No input plug-in could be loaded from the program folder: no key "
                         "works; close the window to end the game.\n");
}

template <class State> void Register(const char* name)
{
    // Makes a fresh, default-constructed state for each request; the names must match those given
    // to RequestStateChange and MakeState.
    GetStateRegistry()->RegisterState(
        name, [] { return new State; }, true);
}

// The player finds the old file at the next start; say why now.
void ReportUnsaved(const std::string& path)
{
    std::fprintf(stderr, "The settings could not be saved to %s (the log says why).\n",
                 path.c_str());
}

// A day is played on the running game's floor host.
GSGame* NewDay()
{
    return new GSGame(GameApp());
}
} // namespace

void RegisterGameStates()
{
    Register<GSMenu>("GSMenu");
    Register<GSOptions>("GSOptions");
    // A day needs its floor host as a constructor argument, so it cannot go through Register.
    GetStateRegistry()->RegisterState("GSGame", NewDay, true);
    Register<GSDone>("GSDone");
    Register<GSGameOver>("GSGameOver");
}

CGameApp& GameApp()
{
    KORVEX_ASSERT(g_game != nullptr);
    return *g_game;
}

CGameApp::CGameApp()
{
    // Set before the other steps, so that GameApp() already works for whatever they set off.
    g_game = this;
    RegisterGameStates();
    OpenGameData("Ambrel.assetproject", "Ozmi Games/Ambrel");
}

CGameApp::~CGameApp()
{
    // The states reach the application while they leave.
    while (!GetStateStack().IsEmpty())
        PopState();
    // Cleared only once the states are gone, because GameApp() asserts on null. If a newer
    // application has taken over g_game, its pointer is left alone.
    if (g_game == this)
        g_game = nullptr;
}

bool CGameApp::OpenGameData(const std::string& assetProject, const std::string& saveFolder)
{
    // Must come first: GetAppDataPath("") below is the path of the folder named here.
    SetSaveFolderName(saveFolder);
    bool folderMade = true;
    // An empty folder name skips the creation and does not count as a failure.
    if (!saveFolder.empty() && !CWinUtils::CreateSubDir(GetAppDataPath("")))
    {
        folderMade = false;
        LogWarning("CGameApp::OpenGameData the save folder %s cannot be made; the settings "
                   "will not be kept",
                   GetAppDataPath("").c_str());
    }
    // A copy: the path helper's buffer is overwritten by its next use.
    const std::string projectPath = GetProgramPath("%s", assetProject.c_str());
    bool loaded = GetAssetLoader()->LoadProject(projectPath.c_str());
    // The game runs on, but with nothing to show: a black window needs a word.
    if (!loaded)
        std::fprintf(stderr,
                     "The asset project %s could not be read (the log says why): the game "
                     "has no pictures, fonts or sounds.\n",
                     projectPath.c_str());
    return folderMade && loaded;
}

bool CGameApp::InitInstance()
{
    PushState(MakeState("GSMenu"));
    // Must precede StartMusic, which takes both volumes from m_settings, and StartSession, which
    // copies m_settings into the session header.
    LoadPlayerSettings();
    ApplyChosenWindowMode();
    StartMusic();
    StartSession();
    return CVexelApp2d::InitInstance();
}

void CGameApp::StartSession()
{
    CSession& session = GetSession();
    // The recording's seed wins over a chosen one, and a chosen one over the clock's; a replay
    // with another seed would draw other random numbers than the recorded game.
    const std::uint32_t seed =
        session.IsReplay() ? session.RecordedHeader().seed : m_chosenSeed.value_or(TimeSeed());
    SeedGameRandom(seed);

    SessionHeader header;
    header.program = "Ambrel " AMBREL_VERSION;
    header.seed = seed;
    header.digestInterval = PlayDigestInterval;
    header.digestGroups = PlayDigestGroups();
    // The settings are stored in the header in the form SaveSettings writes, which
    // LoadPlayerSettings reads back in a replay. The inner scope ends the stream before the buffer
    // is copied.
    ByteBuffer settings;
    {
        CMemoryStream out(settings, OPEN_WRITE);
        m_settings.SaveSettings(out);
    }
    header.settings.assign(settings.GetData(), settings.GetData() + settings.GetSize());
    session.Start(header);
}

void CGameApp::LoadPlayerSettings()
{
    const CSession& session = GetSession();
    if (session.IsReplay())
    {
        // The recording's own settings; the player's file is not touched.
        const std::vector<std::uint8_t>& recorded = session.RecordedHeader().settings;
        CMemoryStream in(recorded.data(), static_cast<unsigned>(recorded.size()), OPEN_READ);
        m_settings.LoadSettings(in);
        // Keeps OnDestroy from writing the recording's settings over the player's own.
        m_saveSettings = false;
        return;
    }
    SettingsFileState state = ReadSettingsFile(GetAppDataPath(SettingsFileName), m_settings);
    IInputDevice* input = Input();
    if (input != nullptr)
        m_settings.FillDefaultBindings(*input);
    else
        ReportNoInput();
    // An unreadable file is not overwritten, as it may still hold the player's choices. Without an
    // input device the default bindings were never filled in, so those settings are not saved
    // either.
    m_saveSettings = input != nullptr && state != SettingsFileState::Unreadable;
}

void CGameApp::ApplyChosenWindowMode()
{
    m_windowModeFile = ReadWindowModeFile(GetAppDataPath(WindowModeFileName));
    IRenderDevice* renderer = Renderer();
    if (renderer == nullptr)
        return;
    // In the other file states the renderer keeps the mode it started in.
    const bool chosen = m_windowModeFile == WindowModeFileState::Window ||
                        m_windowModeFile == WindowModeFileState::Fullscreen;
    const bool fullscreen = m_windowModeFile == WindowModeFileState::Fullscreen;
    // The renderer is asked to toggle, not to take a given mode, so the call is made only when the
    // modes differ.
    if (chosen && renderer->IsFullscreen() != fullscreen)
        renderer->ToggleFullscreen();
    m_windowModeSeen = true;
    // The starting mode is read back from the renderer, not taken from the file, so a toggle that
    // had no effect is not mistaken later for a change by the player.
    m_fullscreenAtStart = m_fullscreen = renderer->IsFullscreen();
}

// Compares only the first and last modes: a player who goes to full screen and back leaves the
// file as it was, unless it was damaged. Without a renderer at the start there is no mode to save.
void CGameApp::SaveWindowMode()
{
    // A replay's window mode is the recording's doing, not the player's.
    if (!m_windowModeSeen || m_windowModeFile == WindowModeFileState::Unreadable ||
        GetSession().IsReplay())
        return;
    // Unchanged, the file says what it said (or korvex.cfg still decides);
    // a damaged one is mended.
    if (m_fullscreen == m_fullscreenAtStart && m_windowModeFile != WindowModeFileState::Damaged)
        return;
    const std::string path = GetAppDataPath(WindowModeFileName);
    if (!WriteWindowModeFile(path, m_fullscreen))
        ReportUnsaved(path);
}

void CGameApp::StartMusic()
{
    const std::string musicPlugin = GetProgramPath("TunePlay.dll");
    // The plug-in has to be switched in before Music() is asked for; the result can still be null,
    // so each use below is guarded.
    SwitchMusic(musicPlugin.c_str());
    if (IMusicDevice* music = Music())
    {
        music->OpenMusic(GetProgramPath("sounds\\TitleTheme.ogg"));
        music->SetVolume(m_settings.GetMusicVolume());
    }
    if (ISoundDevice* sound = Sound())
        sound->SetVolume(m_settings.GetSoundVolume(), 1);
    // Started only after the volume is set, so the first notes already sound at the player's
    // level.
    if (IMusicDevice* music = Music())
        music->PlayMusic(1);
}

void CGameApp::OnDestroy()
{
    // The states leave before the settings are written, so a change one makes on its way out is
    // still saved. The destructor's own loop then finds the stack empty.
    while (!GetStateStack().IsEmpty())
        PopState();
    const std::string settingsPath = GetAppDataPath(SettingsFileName);
    if (m_saveSettings && !WriteSettingsFile(settingsPath, m_settings))
        ReportUnsaved(settingsPath);
    SaveWindowMode();
    CVexelApp2d::OnDestroy();
}

void CGameApp::Render(IRenderDevice* renderer)
{
    renderer->FillRect(0, 0, renderer->GetScreenWidth(), renderer->GetScreenHeight(), 0xFF000000);
    GetStateStack().Render(renderer);
    DrawGui(renderer);
}

void CGameApp::UpdateFrame(float)
{
    // Nothing is noted until ApplyChosenWindowMode has recorded the starting mode to compare with.
    if (IRenderDevice* renderer = Renderer(); renderer != nullptr && m_windowModeSeen)
        m_fullscreen = renderer->IsFullscreen();
}

IRenderDevice* CGameApp::Renderer() const
{
    // A device handed in through UseDevices wins over the framework's; the three getters below
    // choose in the same way.
    return m_devices.renderer != nullptr ? m_devices.renderer : GetRenderer();
}

ISoundDevice* CGameApp::Sound() const
{
    return m_devices.sound != nullptr ? m_devices.sound : GetSoundDevice();
}

IMusicDevice* CGameApp::Music() const
{
    return m_devices.music != nullptr ? m_devices.music : GetMusicDevice();
}

IInputDevice* CGameApp::Input() const
{
    // A handed-in device is passed through the session's SessionInputFor; the framework's is
    // returned as it comes.
    return m_devices.input != nullptr ? SessionInputFor(m_devices.input) : GetInputDevice();
}

bool CGameApp::WasKeyPressed(int scanCode)
{
    IInputDevice* input = Input();
    return input != nullptr && input->WasKeyPressed(scanCode);
}

bool CGameApp::IsActionDown(int action)
{
    IInputDevice* input = Input();
    int binding = m_settings.GetBinding(action);
    // Binding 0 means that the action has no key, so it is never asked of the device and counts as
    // not down.
    return input != nullptr && binding != 0 && input->IsBindingDown(binding);
}

bool CGameApp::WasActionPressed(int action)
{
    IInputDevice* input = Input();
    int binding = m_settings.GetBinding(action);
    return input != nullptr && binding != 0 && input->WasBindingPressed(binding);
}

void CGameApp::PlaySound(const std::string& name)
{
    ISoundDevice* sound = Sound();
    // An id of 0 means that no sound has this name; the call then does nothing, as it does without
    // a device.
    int id = SoundId(name);
    if (sound != nullptr && id != 0)
        sound->PlaySound(id, 0);
}

void CGameApp::LoopSound(const std::string& name)
{
    ISoundDevice* sound = Sound();
    int id = SoundId(name);
    if (sound != nullptr && id != 0)
        sound->LoopSound(id);
}

void CGameApp::StopSound(const std::string& name)
{
    ISoundDevice* sound = Sound();
    int id = SoundId(name);
    if (sound != nullptr && id != 0)
        sound->StopSound(id);
}

AnimationPosition CGameApp::AnimationPos(const std::string& name)
{
    // The qualified name picks the framework's version; without it this override would call itself
    // without end.
    return CVexelApp2d::AnimationPos(name);
}

void CGameApp::AdvanceAnimation(AnimationPosition& position, float milliseconds)
{
    GetAnimationTable().Advance(position, milliseconds);
}

void CGameApp::ObjectStepTaken(const GSGame& day)
{
    // The session is given a function, not a finished digest, so it can decide when to compute
    // one. The function refers to the day without copying it and must not be called after the day
    // is gone.
    GetSession().SimulationStep([&day] { return PlayDigest(day); });
}
