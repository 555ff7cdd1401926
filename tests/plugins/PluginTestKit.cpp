/*
 * Puts a loader, the image loader and a recording GUI into the process-wide environment for as
 * long as a PluginServices lives, so that code looking services up there finds the test's own.
 * LoadProject fills that loader from XML text, and BuiltCount later tells how much of it has been
 * turned into assets. The free functions make, write, read and compare images through the same
 * image loader; colours pass between them as packed integers with blue in the lowest byte.
 */
#include "tests/plugins/PluginTestKit.h"

#include "imaging/ImageLoader.h"
#include "xml/XML.h"

#include <cstdlib>

PluginServices::PluginServices()
{
    IEnvironment* environment = GetEnvironment();
    environment->SetService(ServiceName::AssetLoader, &m_loader);
    environment->SetService(ServiceName::ImageLoader, &CImageLoader::Get());
    environment->SetService(ServiceName::Gui, &gui);
}

PluginServices::~PluginServices()
{
    // The environment was given the addresses of gui and m_loader, which are members of this
    // object, so they are withdrawn here, before the members are destroyed. The loader releases
    // its assets last, when it can no longer be looked up.
    IEnvironment* environment = GetEnvironment();
    environment->RemoveService(ServiceName::Gui);
    environment->RemoveService(ServiceName::ImageLoader);
    environment->RemoveService(ServiceName::AssetLoader);
    m_loader.ReleaseAll();
}

bool PluginServices::LoadProject(const std::string& text)
{
    XML document;
    // The text goes in with its length. If parsing fails, && stops there and the loader is not
    // called.
    return document.Parse(reinterpret_cast<const unsigned char*>(text.data()),
                          static_cast<unsigned>(text.size())) &&
           m_loader.LoadProject(document);
}

int PluginServices::BuiltCount() const
{
    int count = 0;
    for (const auto& [type, entries] : m_loader.Assets())
        for (const auto& [name, entry] : entries)
            count += entry.asset != nullptr ? 1 : 0;
    return count;
}

ImageData MakeImage(ImageFormat format, int width, int height,
                    const std::function<std::uint32_t(int, int)>& colour)
{
    ImageData image;
    EXPECT_TRUE(image.CreateData(width, height, format));
    const int bytes = image.GetBytesPerPixel();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const std::uint32_t value = colour(x, y);
            std::uint8_t* pixel = image.GetPixelAddress(x, y);
            // A palette pixel is one byte, so just the low eight bits of the value are kept.
            if (format == IF_P8)
            {
                *pixel = static_cast<std::uint8_t>(value);
                continue;
            }
            // Bytes blue, green, red (and alpha) for the 24- and 32-bit formats.
            for (int i = 0; i < bytes; ++i)
                pixel[i] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    return image;
}

bool WriteImage(const std::string& path, const char* handler, const ImageData& image)
{
    CImageFormat* format = CImageLoader::Get().GetFormat(handler);
    return format != nullptr && format->Save(path.c_str(), &image, nullptr);
}

std::unique_ptr<ImageData> ReadTga(const std::string& path)
{
    CImageFormat* format = CImageLoader::Get().GetFormat("TGA Image");
    return std::unique_ptr<ImageData>(format != nullptr ? format->LoadImage(path.c_str())
                                                        : nullptr);
}

std::uint32_t RgbAt(const ImageData& image, int x, int y)
{
    // Reads three bytes, so a one-byte palette image does not fit here. Bytes 40 80 FF come back
    // as 0xFF8040.
    const std::uint8_t* pixel = image.GetPixelAddress(x, y);
    return static_cast<std::uint32_t>(pixel[2]) << 16 | static_cast<std::uint32_t>(pixel[1]) << 8 |
           pixel[0];
}

bool Near(std::uint32_t rgb, std::uint32_t expected, int tolerance)
{
    // Shifts 0, 8 and 16 visit blue, green and red; bits 24 to 31 are ignored. A difference equal
    // to the tolerance still passes: 0x80 against 0x7F is near at tolerance 1.
    for (int shift = 0; shift <= 16; shift += 8)
    {
        const int a = static_cast<int>((rgb >> shift) & 0xFF);
        const int b = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance)
            return false;
    }
    return true;
}

bool LoggedPart(const LogCapture& log, const std::string& part)
{
    for (const std::string& line : log.Lines())
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}

std::string TestFontPath()
{
    return std::string(KORVEX_PROGRAM_DIR) + "/fonts/DejaVuSans.ttf";
}

std::string GameFontPath()
{
    return std::string(KORVEX_PROGRAM_DIR) + "/fonts/spleen-8x16.pcf";
}
