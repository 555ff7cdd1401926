#include "tests/plugins/RendererFixture.h"

// SDL's dummy video driver has no accelerated renderer: gfxd3d refuses there
// (RendererAssetsTest), and the Xvfb comparison draws with both.
std::vector<const char*> DrawingRenderers()
{
    return {"gfxplain.dll"};
}
