#pragma once
// What the plug-in tests share: a plug-in loaded from the program folder the
// way the program loads it (LoadedPlugin.h), a shown window, and the services a plug-in looks for
// (an asset project in an "AssetLoader", the "ImageLoader", a "GUI" that records what it is told).

#include "tests/plugins/LoadedPlugin.h"
#include "tests/plugins/TestWindow.h"

#include "assets/AssetLoader.h"
#include "framework/Environment.h"
#include "framework/ServiceNames.h"
#include "imaging/ImageData.h"
#include "platform/Window.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Registers a loader, the image formats and a recording GUI in the
// process's environment, and takes them away again.
class PluginServices
{
public:
    struct GuiProbe : IService
    {
        bool Notify(const std::string& topic, void* data) override
        {
            notices.emplace_back(topic, data);
            return true;
        }
        std::vector<std::pair<std::string, void*>> notices;
    };

    PluginServices();
    ~PluginServices();

    // The asset project's text; false when it does not load.
    bool LoadProject(const std::string& text);
    CAssetLoader& Loader() { return m_loader; }
    // The built asset of that type and name, or null.
    CAsset* Built(AssetType type, const std::string& name) const
    {
        return m_loader.GetAsset(type, name);
    }
    // How many entries of any type have a built asset.
    int BuiltCount() const;

    GuiProbe gui;

private:
    CAssetLoader m_loader;
};

// An image of the format and size whose pixels `colour(x, y)` gives as
// 0xAARRGGBB (palette images: the palette index).
ImageData MakeImage(ImageFormat format, int width, int height,
                    const std::function<std::uint32_t(int, int)>& colour);
// Writes it with the handler of that name ("TGA Image", "BMP Image").
bool WriteImage(const std::string& path, const char* handler, const ImageData& image);
// Reads a TGA file (a screenshot).
std::unique_ptr<ImageData> ReadTga(const std::string& path);
// The pixel as 0x00RRGGBB, of a 24- or 32-bit image.
std::uint32_t RgbAt(const ImageData& image, int x, int y);
// Each channel within tolerance.
bool Near(std::uint32_t rgb, std::uint32_t expected, int tolerance);
// Whether a line caught holds `part`.
bool LoggedPart(const LogCapture& log, const std::string& part);

// Fonts the tests can count on: the copy of DejaVu Sans in the program folder
// (anti-aliased), and the game's own bitmap font, Spleen 8x16 (crisp, one bit
// a pixel), which the content build puts there.
std::string TestFontPath();
std::string GameFontPath();
