/*
 * Names the renderer plugins that draw on Windows: the accelerated one as well as the plain.
 */
#include "tests/plugins/RendererFixture.h"

std::vector<const char*> DrawingRenderers()
{
    return {"gfxplain.dll", "gfxd3d.dll"};
}
