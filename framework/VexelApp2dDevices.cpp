// Loading, switching and dropping the device plug-ins. Each device sits in a
// slot (DeviceSlot.h); every switch takes the steps of SwitchSlot, and the
// slots' rules below say where the four devices differ.

#include "framework/VexelApp2d.h"

#include "foundation/Paths.h"
#include "framework/EngineConfig.h"
#include "framework/ServiceNames.h"
#include "framework/devices/InputDevice.h"
#include "framework/devices/MusicDevice.h"
#include "framework/devices/RenderDevice.h"
#include "framework/devices/SilentMusicDevice.h"
#include "framework/devices/SilentSoundDevice.h"
#include "framework/devices/SoundDevice.h"

#include "platform/Console.h"

namespace
{
// SetAcceleration and LoadPlugins choose between these two renderers; m_accelerated records which
// one is meant.
const char* const kAcceleratedRenderer = "gfxd3d.dll";
const char* const kPlainRenderer = "gfxplain.dll";
const char* const kSoundPlugin = "sfxdev.dll";
const char* const kInputPlugin = "ctrldev.dll";
const char* const kMusicPlugin = "tunedev.dll";
const char* const kOggMusicPlugin = "tuneplay.dll";

// Null and the empty string both mean no plug-in, which the Switch methods treat as a request to
// drop the device.
bool HasName(const char* fileName)
{
    return fileName != nullptr && *fileName != '\0';
}

// Keeps a null name from reaching a %s in the ConsolePrint calls.
const char* Printable(const char* fileName)
{
    return fileName != nullptr ? fileName : "";
}

ISoundDevice* SilentSound()
{
    return CSilentSoundDevice::Get();
}

IMusicDevice* SilentMusic()
{
    return CSilentMusicDevice::Get();
}
} // namespace

// Game code never tests for a missing sound or music device: the silent ones
// stand in. Switching takes the renderer's and the input device's service
// away before their Release; the input device is the one announced only
// once it works.
// clang-format off
const DeviceRules<IRenderDevice> CVexelApp2d::s_rendererRules{
    "SwitchRenderer", ServiceName::Renderer, MSG_RENDERER_CHANGED, nullptr,
    SwitchDrop::ServiceFirst, Announce::EverySwitch};
const DeviceRules<ISoundDevice> CVexelApp2d::s_soundRules{
    "SwitchSound",    ServiceName::Sound,    MSG_SOUND_CHANGED,    &SilentSound,
    SwitchDrop::ReleaseFirst, Announce::EverySwitch};
const DeviceRules<IMusicDevice> CVexelApp2d::s_musicRules{
    "SwitchMusic",    ServiceName::Music,    MSG_MUSIC_CHANGED,    &SilentMusic,
    SwitchDrop::ReleaseFirst, Announce::EverySwitch};
const DeviceRules<IInputDevice> CVexelApp2d::s_inputRules{
    "SwitchInput",    ServiceName::Input,    MSG_INPUT_CHANGED,    nullptr,
    SwitchDrop::ServiceFirst, Announce::StartedDevice};
// clang-format on

void CVexelApp2d::Dispatch(int type, int param1)
{
    AppMessage message;
    message.type = type;
    message.param1 = param1;
    m_dispatcher.Dispatch(message);
}

void CVexelApp2d::Invalidate()
{
    // InvalidateRect with a null window would repaint every window on the desktop, hence the test.
    // Devices may be switched before the window exists.
    if (m_window != nullptr)
        InvalidateRect(m_window, nullptr, FALSE);
}

template <class Interface>
Interface* CVexelApp2d::SwitchSlot(CDeviceSlot<Interface>& slot, const char* fileName,
                                   std::string* failure)
{
    const DeviceRules<Interface>& rules = slot.Rules();
    ConsolePrint("%s %s", rules.switchName, Printable(fileName));
    slot.Drop(DropOrder::Switch);
    if (!HasName(fileName))
        return VacateSlot(slot);

    std::string why;
    PluginLoad loaded = slot.Load(fileName, why);
    // Silence stands in for a file that is not there, not for a library that
    // hands out nothing (the defaults may still replace that one).
    if (loaded == PluginLoad::NotALibrary && slot.HasSilent())
        return SwitchSlot(slot, nullptr);
    if (loaded == PluginLoad::Device && !StartInSlot(slot))
    {
        if (failure != nullptr)
            *failure = "its device did not start";
        return SwitchSlot(slot, nullptr);
    }
    if (loaded != PluginLoad::Device && failure != nullptr)
        *failure = why;
    if (slot.Get() != nullptr || rules.announce == Announce::EverySwitch)
        Dispatch(rules.changedMessage);
    return slot.Get();
}

template <class Interface> Interface* CVexelApp2d::VacateSlot(CDeviceSlot<Interface>& slot)
{
    slot.InstallSilent();
    if (slot.Rules().announce == Announce::EverySwitch)
    {
        Invalidate();
        Dispatch(slot.Rules().changedMessage);
    }
    return slot.Get();
}

template <class Interface> bool CVexelApp2d::StartInSlot(CDeviceSlot<Interface>& slot)
{
    const bool early = slot.Rules().announce == Announce::EverySwitch;
    if (early)
        slot.Register();
    if (!StartDevice(*slot.Get()))
        return false;
    if (!early)
        slot.Register();
    return true;
}

bool CVexelApp2d::StartDevice(IRenderDevice& renderer)
{
    // A full-screen renderer may have changed the style; each starts afresh.
    if (m_window != nullptr)
        SetWindowLongPtrA(m_window, GWL_STYLE, m_windowStyle);
    return renderer.CreateDevice(m_clientWidth, m_clientHeight, m_bitsPerPixel, m_window,
                                 !m_windowed, GetEnvironment());
}

bool CVexelApp2d::StartDevice(ISoundDevice& sound)
{
    return sound.Init(GetEnvironment(), m_window, 16);
}

bool CVexelApp2d::StartDevice(IMusicDevice& music)
{
    return music.Init(GetEnvironment(), m_window);
}

bool CVexelApp2d::StartDevice(IInputDevice& input)
{
    return input.Init(GetEnvironment(), m_window);
}

IRenderDevice* CVexelApp2d::SwitchRenderer(const char* fileName)
{
    // A game may toggle full screen on the renderer itself; the next
    // renderer starts in the mode the player is really in. A renderer that
    // failed to start has no say in it.
    if (m_renderer != nullptr)
        m_windowed = !m_renderer->IsFullscreen();
    m_console.ResetFont();
    std::string failure;
    IRenderDevice* renderer = SwitchSlot(m_renderer, fileName, &failure);
    if (!failure.empty())
        m_rendererFailures.push_back(std::string(Printable(fileName)) + ": " + failure);
    return renderer;
}

ISoundDevice* CVexelApp2d::SwitchSound(const char* fileName)
{
    return SwitchSlot(m_soundDevice, fileName);
}

IMusicDevice* CVexelApp2d::SwitchMusic(const char* fileName)
{
    return SwitchSlot(m_musicDevice, fileName);
}

IInputDevice* CVexelApp2d::SwitchInput(const char* fileName)
{
    return SwitchSlot(m_inputDevice, fileName);
}

void CVexelApp2d::ReleaseDevices()
{
    if (m_renderer != nullptr)
        m_renderer->ReleaseResources();
    m_console.ResetFont();
    m_renderer.Drop(DropOrder::Shutdown);
    m_soundDevice.Drop(DropOrder::Shutdown);
    m_musicDevice.Drop(DropOrder::Shutdown);
    m_inputDevice.Drop(DropOrder::Shutdown);
}

bool CVexelApp2d::SetAcceleration(bool on)
{
    if (on == m_accelerated)
        return true;
    // Set before the switch, so receivers of MSG_RENDERER_CHANGED already read the new mode.
    m_accelerated = on;
    if (!on)
    {
        SwitchRenderer(kPlainRenderer);
        return true;
    }
    if (SwitchRenderer(kAcceleratedRenderer) != nullptr)
        return true;
    // The failed attempt has left no renderer, so the flag goes back and the plain one is loaded
    // in its place. The result is false even when the plain one starts.
    m_accelerated = false;
    SwitchRenderer(kPlainRenderer);
    return false;
}

void CVexelApp2d::LoadPlugins()
{
    EngineConfig config = ReadEngineConfig(std::string(GetProgramPath("korvex.cfg")).c_str());
    m_windowed = config.windowed;
    if (!config.soundLibrary.empty())
    {
        m_soundPluginName = config.soundLibrary;
        SwitchSound(m_soundPluginName.c_str());
    }
    if (!config.musicLibrary.empty())
    {
        m_musicPluginName = config.musicLibrary;
        SwitchMusic(m_musicPluginName.c_str());
    }

    m_rendererFailures.clear();
    if (m_accelerated && SwitchRenderer(kAcceleratedRenderer) == nullptr)
        m_accelerated = false;
    if (!m_accelerated && SwitchRenderer(kPlainRenderer) == nullptr)
        return;

    if (m_soundDevice == nullptr || m_soundDevice.HoldsSilent())
        SwitchSound(kSoundPlugin);
    if (m_inputDevice == nullptr)
        SwitchInput(kInputPlugin);
    // The silent music device counts as a device: a plug-in named in the
    // configuration that is not there is not replaced by a default. One that
    // is there but handed out no device is.
    if (m_musicDevice == nullptr)
        SwitchMusic(kMusicPlugin);
    if (m_musicDevice == nullptr)
        SwitchMusic(kOggMusicPlugin);
}

void CVexelApp2d::ReportNoRenderer(const std::string& caption) const
{
    std::string tried;
    for (const std::string& failure : m_rendererFailures)
        tried += (tried.empty() ? "" : "; ") + failure;
    ReportToUser(caption.c_str(),
                 "The game cannot start: no renderer plug-in could be loaded from the program "
                 "folder (" +
                     (tried.empty() ? std::string("none") : tried) + ").");
}
