// tuneplay and tunedev: the music plug-in, under either file name.

#include "plugins/tuneplay/MusicDevice.h"

#include "framework/devices/PluginExport.h"

KORVEX_PLUGIN_INTERFACE(IMusicDevice);

IMusicDevice* GetInterface()
{
    static CMusicDevice device(KORVEX_PLUGIN_NAME);
    return &device;
}
