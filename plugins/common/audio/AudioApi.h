#pragma once
// What libkvx_audio shows the modules that link it (the sound and music
// plug-ins, the tests, the fuzz targets): the classes and functions marked
// KVX_AUDIO_API, and nothing else, on every system. On Windows that is the
// export table of kvx_audio.dll; elsewhere the library is built with hidden
// visibility, so a mark that is missing fails the Linux link as it would the
// Windows one. The library itself is built with KVX_AUDIO_BUILDING.

#include "platform/Export.h"

#if defined(KVX_AUDIO_BUILDING)
#define KVX_AUDIO_API KORVEX_EXPORT
#else
#define KVX_AUDIO_API KORVEX_IMPORT
#endif
