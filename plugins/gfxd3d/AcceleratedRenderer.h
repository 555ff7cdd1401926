#pragma once
// The accelerated renderer of this system: on SDL an SDL_Renderer on the GPU
// (sdl/), on Windows Direct3D 8 (win32/). One object for the life of the
// plug-in; its Release gives back everything it took, so the library may be
// used again or freed.

#include "framework/devices/RenderDevice.h"

IRenderDevice& GetAcceleratedRenderer();
