/*
 * Resolves names and animation positions through GameApp on each call and hands the result
 * straight to the renderer, keeping no handle between calls.
 */
#include "game/Drawing.h"

#include "framework/devices/RenderDevice.h"
#include "game/GameApp.h"

void DrawNamedSection(IRenderDevice& renderer, int x, int y, const std::string& name)
{
    renderer.DrawSection(x, y, GameApp().Section(name), KeyColour, 1);
}

void DrawAnimationFrame(IRenderDevice& renderer, int x, int y, const AnimationPosition& position)
{
    renderer.DrawSection(x, y, GameApp().AnimationSection(position), KeyColour, 1);
}

int GameFont()
{
    return GameApp().Font("TIG");
}
