// sfxdev: the sound effects plug-in.

#include "plugins/sfxdev/EffectsDevice.h"

#include "framework/devices/PluginExport.h"

KORVEX_PLUGIN_INTERFACE(ISoundDevice);

ISoundDevice* GetInterface()
{
    static CEffectsDevice device;
    return &device;
}
