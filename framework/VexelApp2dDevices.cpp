// Loading, switching and dropping the device plug-ins.

#include "framework/VexelApp2d.h"

#include "foundation/Paths.h"
#include "framework/EngineConfig.h"
#include "framework/ServiceNames.h"
#include "framework/devices/InputDevice.h"
#include "framework/devices/MusicDevice.h"
#include "framework/devices/PluginExport.h"
#include "framework/devices/RenderDevice.h"
#include "framework/devices/SilentMusicDevice.h"
#include "framework/devices/SilentSoundDevice.h"
#include "framework/devices/SoundDevice.h"

#include "platform/Library.h"

#include <cstdio>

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

// Clears the handle as well, so a second call does nothing. The device must be released first,
// since its code lives in the library being unloaded.
void FreePlugin(HMODULE& library)
{
    if (library != nullptr)
        FreeLibrary(library);
    library = nullptr;
}

// Loads the library and asks it for its device, typed as the plug-in
// declares it (PluginExport.h). Null when the file cannot be loaded, has no
// GetInterface or hands out nothing; the library is then not kept, failure
// says why and found whether the file was a library.
template <class Interface>
Interface* LoadPlugin(const char* fileName, HMODULE& library, std::string& failure,
                      bool* found = nullptr)
{
    using GetInterfaceFunction = Interface* (*)();
    library = LoadLibraryA(fileName);
    // Separate from the returned device: SwitchSound and SwitchMusic install the silent device
    // when no library was loaded, but keep null when a library handed out none.
    if (found != nullptr)
        *found = library != nullptr;
    if (library == nullptr)
    {
        failure = GetLibraryErrorText();
        LogMessage("Plug-in %s not loaded: %s", fileName, failure.c_str());
        return nullptr;
    }
    // The cast is unchecked, so Interface must match the type the plug-in really returns.
    auto getInterface =
        reinterpret_cast<GetInterfaceFunction>(GetProcAddress(library, kPluginEntryPoint));
    Interface* device = getInterface != nullptr ? getInterface() : nullptr;
    if (device == nullptr)
    {
        // Tells a missing entry point from one that returned null; the text ends up in the log
        // and, for renderers, in the sentence on stderr.
        failure = getInterface != nullptr ? "its GetInterface handed out no device"
                                          : "it has no GetInterface";
        LogMessage("Plug-in %s not used: %s", fileName, failure.c_str());
        FreePlugin(library);
    }
    return device;
}
} // namespace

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

// Switching takes the renderer's and the input device's service away before
// their Release, the sound's and the music's after it; the shutdown sequence
// releases every device before its service goes.
void CVexelApp2d::DropRenderer(DropOrder order)
{
    if (order == DropOrder::Switch)
    {
        GetEnvironment()->RemoveService(ServiceName::Renderer);
        // A game may toggle full screen on the renderer itself; the next
        // renderer starts in the mode the player is really in.
        if (m_renderer != nullptr)
            m_windowed = !m_renderer->IsFullscreen();
    }
    // Release has to come before FreePlugin below, because it runs code inside the plug-in.
    if (m_renderer != nullptr)
        m_renderer->Release();
    if (order == DropOrder::Shutdown)
        GetEnvironment()->RemoveService(ServiceName::Renderer);
    m_renderer = nullptr;
    // The console keeps a font handle, which must not be carried over to the next renderer.
    m_console.ResetFont();
    FreePlugin(m_rendererLibrary);
}

void CVexelApp2d::DropSound()
{
    // The silent device is released here too when it is installed; m_soundLibrary is then null and
    // FreePlugin has nothing to do.
    if (m_soundDevice != nullptr)
        m_soundDevice->Release();
    GetEnvironment()->RemoveService(ServiceName::Sound);
    m_soundDevice = nullptr;
    // Reset so that a real device installed next does not count as silent; InstallSilentSound sets
    // it again.
    m_soundIsSilent = false;
    FreePlugin(m_soundLibrary);
}

void CVexelApp2d::DropMusic()
{
    if (m_musicDevice != nullptr)
        m_musicDevice->Release();
    GetEnvironment()->RemoveService(ServiceName::Music);
    m_musicDevice = nullptr;
    FreePlugin(m_musicLibrary);
}

void CVexelApp2d::DropInput(DropOrder order)
{
    if (order == DropOrder::Switch)
        GetEnvironment()->RemoveService(ServiceName::Input);
    if (m_inputDevice != nullptr)
        m_inputDevice->Release();
    if (order == DropOrder::Shutdown)
        GetEnvironment()->RemoveService(ServiceName::Input);
    m_inputDevice = nullptr;
    FreePlugin(m_inputLibrary);
}

ISoundDevice* CVexelApp2d::GetSoundDevice() const
{
    return m_soundDevice != nullptr ? m_soundDevice : CSilentSoundDevice::Get();
}

IMusicDevice* CVexelApp2d::GetMusicDevice() const
{
    return m_musicDevice != nullptr ? m_musicDevice : CSilentMusicDevice::Get();
}

// Drops the old renderer even if the new one then fails, so a failed switch leaves no renderer and
// the caller has to choose a fallback, as SetAcceleration does.
IRenderDevice* CVexelApp2d::SwitchRenderer(const char* fileName)
{
    ConsolePrint("SwitchRenderer %s", Printable(fileName));
    DropRenderer(DropOrder::Switch);
    if (!HasName(fileName))
    {
        Invalidate();
        Dispatch(MSG_RENDERER_CHANGED);
        return nullptr;
    }

    // A full-screen renderer may have changed the style; each starts afresh.
    if (m_window != nullptr)
        SetWindowLongA(m_window, GWL_STYLE, m_windowStyle);
    std::string failure;
    m_renderer = LoadPlugin<IRenderDevice>(fileName, m_rendererLibrary, failure);
    if (m_renderer != nullptr)
    {
        // Registered before CreateDevice, so a lookup made while the device starts already finds
        // this renderer. The drop on failure removes the entry again.
        GetEnvironment()->SetService(ServiceName::Renderer, m_renderer);
        if (!m_renderer->CreateDevice(m_clientWidth, m_clientHeight, m_bitsPerPixel, m_window,
                                      !m_windowed, GetEnvironment()))
        {
            // Gives an entry such as "gfxd3d.dll: its device did not start", which
            // ReportNoRenderer joins with the others.
            m_rendererFailures.push_back(std::string(fileName) + ": its device did not start");
            // The nested call releases the failed device, frees its library and sends
            // MSG_RENDERER_CHANGED, so this path returns without sending it again.
            SwitchRenderer(nullptr);
            return nullptr;
        }
    }
    else
        m_rendererFailures.push_back(std::string(fileName) + ": " + failure);
    Dispatch(MSG_RENDERER_CHANGED);
    return m_renderer;
}

ISoundDevice* CVexelApp2d::InstallSilentSound()
{
    m_soundDevice = CSilentSoundDevice::Get();
    m_soundIsSilent = true;
    Invalidate();
    GetEnvironment()->SetService(ServiceName::Sound, m_soundDevice);
    Dispatch(MSG_SOUND_CHANGED);
    return m_soundDevice;
}

// Ends in one of three ways: the plug-in's device, the silent device when there is no name, no
// library or a failed Init, or null when the library loaded but gave no device.
ISoundDevice* CVexelApp2d::SwitchSound(const char* fileName)
{
    ConsolePrint("SwitchSound %s", Printable(fileName));
    DropSound();
    if (!HasName(fileName))
        return InstallSilentSound();

    std::string failure;
    bool found = false;
    ISoundDevice* device = LoadPlugin<ISoundDevice>(fileName, m_soundLibrary, failure, &found);
    if (!found)
    {
        // Game code never tests for a missing sound device.
        SwitchSound(nullptr);
        Dispatch(MSG_SOUND_CHANGED);
        return m_soundDevice;
    }
    m_soundDevice = device;
    if (m_soundDevice != nullptr)
    {
        GetEnvironment()->SetService(ServiceName::Sound, m_soundDevice);
        // On failure the nested call releases the device, removes the service just set and unloads
        // the library before the silent device goes in.
        if (!m_soundDevice->Init(GetEnvironment(), m_window, 16))
            return SwitchSound(nullptr);
    }
    Dispatch(MSG_SOUND_CHANGED);
    return m_soundDevice;
}

// Unlike the sound version it sets no silent flag, so LoadPlugins takes the silent music device
// for a real one.
IMusicDevice* CVexelApp2d::InstallSilentMusic()
{
    m_musicDevice = CSilentMusicDevice::Get();
    Invalidate();
    GetEnvironment()->SetService(ServiceName::Music, m_musicDevice);
    Dispatch(MSG_MUSIC_CHANGED);
    return m_musicDevice;
}

IMusicDevice* CVexelApp2d::SwitchMusic(const char* fileName)
{
    ConsolePrint("SwitchMusic %s", Printable(fileName));
    DropMusic();
    if (!HasName(fileName))
        return InstallSilentMusic();

    std::string failure;
    bool found = false;
    IMusicDevice* device = LoadPlugin<IMusicDevice>(fileName, m_musicLibrary, failure, &found);
    if (!found)
    {
        // Game code never tests for a missing music device.
        SwitchMusic(nullptr);
        Dispatch(MSG_MUSIC_CHANGED);
        return m_musicDevice;
    }
    m_musicDevice = device;
    if (m_musicDevice != nullptr)
    {
        GetEnvironment()->SetService(ServiceName::Music, m_musicDevice);
        // Follows the same path as a failed sound Init: the nested call drops device, service and
        // library, then installs the silent device.
        if (!m_musicDevice->Init(GetEnvironment(), m_window))
            return SwitchMusic(nullptr);
    }
    Dispatch(MSG_MUSIC_CHANGED);
    return m_musicDevice;
}

// There is no silent input device, so a failed switch leaves null. MSG_INPUT_CHANGED goes out only
// when a device is in place, not when one is dropped.
IInputDevice* CVexelApp2d::SwitchInput(const char* fileName)
{
    ConsolePrint("SwitchInput %s", Printable(fileName));
    DropInput(DropOrder::Switch);
    if (HasName(fileName))
    {
        std::string failure;
        m_inputDevice = LoadPlugin<IInputDevice>(fileName, m_inputLibrary, failure);
        // Init runs before the service is registered, unlike for sound and music, so a device that
        // fails it never appears under the Input name.
        if (m_inputDevice != nullptr && !m_inputDevice->Init(GetEnvironment(), m_window))
            return SwitchInput(nullptr);
    }
    if (m_inputDevice != nullptr)
    {
        GetEnvironment()->SetService(ServiceName::Input, m_inputDevice);
        Dispatch(MSG_INPUT_CHANGED);
    }
    return m_inputDevice;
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
    // Must precede the first SwitchRenderer, which passes the mode to CreateDevice. With no
    // renderer loaded yet, DropRenderer leaves this value alone.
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

    // Starts the list afresh, so the stderr sentence covers just the attempts made below.
    m_rendererFailures.clear();
    if (m_accelerated && SwitchRenderer(kAcceleratedRenderer) == nullptr)
        m_accelerated = false;
    // Covers both a plain renderer asked for from the start and an accelerated one that just
    // failed. If this fails too, the default sound, input and music plug-ins are not loaded.
    if (!m_accelerated && SwitchRenderer(kPlainRenderer) == nullptr)
        return;

    // If the configuration names a sound library that cannot be loaded, SwitchSound installs the
    // silent device and sets the flag, so the default plug-in still gets its turn.
    if (m_soundDevice == nullptr || m_soundIsSilent)
        SwitchSound(kSoundPlugin);
    if (m_inputDevice == nullptr)
        SwitchInput(kInputPlugin);
    // The silent music device counts as a device: a plug-in named in the
    // configuration that is not there is not replaced by a default. One that
    // is there but handed out no device is.
    if (m_musicDevice == nullptr)
        SwitchMusic(kMusicPlugin);
    // Still null only if the plug-in before it loaded but handed out no device; a missing file has
    // already put the silent device in place.
    if (m_musicDevice == nullptr)
        SwitchMusic(kOggMusicPlugin);
}

void CVexelApp2d::ReportNoRenderer() const
{
    std::string tried;
    // The separator is left out before the first entry, so two failures read "a: reason; b:
    // reason".
    for (const std::string& failure : m_rendererFailures)
        tried += (tried.empty() ? "" : "; ") + failure;
    std::fprintf(stderr,
                 "The game cannot start: no renderer plug-in could be loaded from the program "
                 "folder (%s).\n",
                 tried.empty() ? "none" : tried.c_str());
}
