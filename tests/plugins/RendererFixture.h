#pragma once
// A window, the services and a small asset project with images of several
// formats and a font, made fresh for each renderer test:
//   Sprites (TGA, 24-bit, 16 x 16): magenta, with a red 4 x 4 square at (2, 2)
//     "Dot"   its top-left 8 x 8, anchored at (2, 2), the square's corner
//   Checker (BMP, 8-bit palette, 2 x 2): white and blue cells
//     "Checker" the whole image
//   Glass (TGA, 32-bit with alpha, 1 x 1): green at half alpha
//     "Glass" the whole image
//   "Text": DejaVu Sans at 16 pixels

#include "tests/plugins/PluginTestKit.h"
#include "tests/support/TempFolder.h"

#include "framework/devices/RenderDevice.h"

#include <string>
#include <vector>

// The renderers whose drawing this system's tests can see, by the file names
// the program asks for: the plain one everywhere, on Windows the accelerated
// one too (wine has Direct3D 8; SDL's dummy video driver has no GPU).
std::vector<const char*> DrawingRenderers();
// "gfxplain.dll" as a test's name: "gfxplain".
std::string RendererTestName(const char* fileName);
// One frame drawn and shown: blue, its top-left pixel red and its
// bottom-right one green, so where it lands can be told.
void DrawMarkers(IRenderDevice& renderer);

class RendererTest : public testing::Test
{
protected:
    // The project above, with `extra` added to its groups' end (raw XML of
    // further groups).
    std::string SceneProject(const std::string& extraGroups = "");
    const SectionInfo& Section(const char* name);
    int Font(const char* name);
    // Renders the frame, then reads back its screenshot.
    std::unique_ptr<ImageData> Screenshot(IRenderDevice& renderer);

    TempFolder m_folder;
    PluginServices m_services;
    TestWindow m_window;
};
