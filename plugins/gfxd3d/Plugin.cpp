// gfxd3d: the accelerated renderer plug-in.

#include "plugins/gfxd3d/AcceleratedRenderer.h"

#include "framework/devices/PluginExport.h"

KORVEX_PLUGIN_INTERFACE(IRenderDevice);

IRenderDevice* GetInterface()
{
    return &GetAcceleratedRenderer();
}
