// ctrldev: the input plug-in.

#include "plugins/ctrldev/CtrlDevice.h"

#include "framework/devices/PluginExport.h"

KORVEX_PLUGIN_INTERFACE(IInputDevice);

IInputDevice* GetInterface()
{
    // Built on the first call; each later call returns the same device.
    static CCtrlDevice device;
    return &device;
}
