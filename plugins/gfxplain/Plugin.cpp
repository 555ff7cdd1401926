// gfxplain: the plain renderer plug-in.

#include "plugins/gfxplain/PlainRenderDevice.h"

#include "framework/devices/PluginExport.h"

KORVEX_PLUGIN_INTERFACE(IRenderDevice);

IRenderDevice* GetInterface()
{
    static CPlainRenderDevice device;
    return &device;
}
