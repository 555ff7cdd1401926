#pragma once
/// \file
/// The place of one device plug-in in the application: the library it came
/// from, the device it handed out and the service the device is registered
/// as, with the rules that tell this device's slot from the others. The
/// application holds four (renderer, sound, music, input) and loads, switches,
/// drops and shuts them all down through the same steps
/// (VexelApp2dDevices.cpp); only the rules differ. Main thread only.

#include "foundation/Log.h"
#include "framework/Environment.h"
#include "framework/devices/PluginExport.h"

#include "platform/Library.h"

#include <string>

/// Whether a drop is part of a switch or of the shutdown sequence.
enum class DropOrder
{
    Switch,
    Shutdown
};

/// What a switch takes away first. The shutdown sequence always releases the
/// device while its service is still registered.
enum class SwitchDrop
{
    ServiceFirst,
    ReleaseFirst
};

/// When a slot's service is set and its change message sent.
enum class Announce
{
    /// Registered before it starts; every switch sends the message once,
    /// also one that leaves no device.
    EverySwitch,
    /// Registered once it has started; only a switch that leaves a started
    /// device sends the message.
    StartedDevice
};

template <class Interface> struct DeviceRules
{
    /// A switch prints "<switchName> <file name>" to the console history.
    const char* switchName;
    const char* serviceName;
    /// MSG_RENDERER_CHANGED, MSG_SOUND_CHANGED, ...
    int changedMessage;
    /// The stand-in where no plug-in can be used, or null for none.
    Interface* (*silent)();
    SwitchDrop switchDrop;
    Announce announce;
};

/// How loading a plug-in file ended.
enum class PluginLoad
{
    Device,
    /// A library, but without GetInterface or handing out nothing.
    NoDevice,
    /// No such file, or not a library.
    NotALibrary
};

template <class Interface> class CDeviceSlot
{
public:
    /// The rules outlive the slot (the application's are static).
    explicit CDeviceSlot(const DeviceRules<Interface>& rules) : m_rules(rules) {}
    CDeviceSlot(const CDeviceSlot&) = delete;
    CDeviceSlot& operator=(const CDeviceSlot&) = delete;

    const DeviceRules<Interface>& Rules() const { return m_rules; }

    /// Null while the slot is empty. The slot also reads as its device
    /// pointer, so code that only uses the device need not know about slots.
    Interface* Get() const { return m_device; }
    operator Interface*() const { return m_device; }
    Interface* operator->() const { return m_device; }
    /// The slot's own pointer, for a view that must follow every switch (the
    /// input gate).
    Interface* const& DevicePointer() const { return m_device; }

    /// The device, else the stand-in (null for a slot without one).
    Interface* GetOrSilent() const
    {
        if (m_device != nullptr || m_rules.silent == nullptr)
            return m_device;
        return m_rules.silent();
    }
    bool HasSilent() const { return m_rules.silent != nullptr; }
    bool HoldsSilent() const
    {
        return m_device != nullptr && HasSilent() && m_device == m_rules.silent();
    }

    /// Loads the library and takes its device, typed as the plug-in declares
    /// it (PluginExport.h). Anything but PluginLoad::Device leaves the slot
    /// empty, with a log line naming the file, and says why in failure.
    PluginLoad Load(const char* fileName, std::string& failure)
    {
        using GetInterfaceFunction = Interface* (*)();
        m_library = LoadLibraryA(ProgramLibraryPath(fileName).c_str());
        if (m_library == nullptr)
        {
            failure = GetLibraryErrorText();
            LogMessage("Plug-in %s not loaded: %s", fileName, failure.c_str());
            return PluginLoad::NotALibrary;
        }
        // Through void(*)(), the one function type that converts to any other
        // without a warning (Windows' FARPROC returns INT_PTR).
        auto getInterface = reinterpret_cast<GetInterfaceFunction>(
            reinterpret_cast<void (*)()>(GetProcAddress(m_library, kPluginEntryPoint)));
        m_device = getInterface != nullptr ? getInterface() : nullptr;
        if (m_device != nullptr)
            return PluginLoad::Device;
        failure = getInterface != nullptr ? "its GetInterface handed out no device"
                                          : "it has no GetInterface";
        LogMessage("Plug-in %s not used: %s", fileName, failure.c_str());
        FreePlugin();
        return PluginLoad::NoDevice;
    }

    void Register() const { GetEnvironment()->SetService(m_rules.serviceName, m_device); }

    /// Puts the stand-in in and registers it; a slot without one stays empty.
    void InstallSilent()
    {
        if (!HasSilent())
            return;
        m_device = m_rules.silent();
        Register();
    }

    /// Releases the device, takes its service away and frees the library,
    /// leaving the slot empty.
    void Drop(DropOrder order)
    {
        const bool serviceFirst =
            order == DropOrder::Switch && m_rules.switchDrop == SwitchDrop::ServiceFirst;
        if (serviceFirst)
            GetEnvironment()->RemoveService(m_rules.serviceName);
        if (m_device != nullptr)
            m_device->Release();
        if (!serviceFirst)
            GetEnvironment()->RemoveService(m_rules.serviceName);
        m_device = nullptr;
        FreePlugin();
    }

private:
    void FreePlugin()
    {
        if (m_library != nullptr)
            FreeLibrary(m_library);
        m_library = nullptr;
    }

    const DeviceRules<Interface>& m_rules;
    Interface* m_device = nullptr;
    HMODULE m_library = nullptr;
};
