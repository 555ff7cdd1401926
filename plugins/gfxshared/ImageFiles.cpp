/*
 * Picks a handler from a CImageLoader to read or write an image file, and brings a loaded image to
 * the one format used for drawing. Reading lets the handlers test the file itself, while writing
 * goes by the path's extension and CanSave. Nothing is kept between calls, and an image that is
 * read belongs to the caller.
 */
#include "plugins/gfxshared/ImageFiles.h"

#include "imaging/ImageData.h"
#include "imaging/ImageLoader.h"

#include <strings.h>

namespace
{
constexpr unsigned Magenta = 0x00FF00FF;
constexpr const char* FallbackWriter = "TGA Image";

// The conversions turn the colour key into alpha only on the way from a
// direct-colour format, so palette and 16-bit images take a step through
// one first (exact for palettes; 5:6:5 loses one bit of green).
ImageFormat StepBeforeKeying(ImageFormat format)
{
    switch (format)
    {
    case IF_P1:
    case IF_P4:
    case IF_P8:
        return IF_X8R8G8B8;
    case IF_R5G6B5:
    case IF_A1R5G5B5:
        return IF_X1R5G5B5;
    default:
        return IF_NONE;
    }
}

bool PatternMatches(const char* pattern, const std::string& path)
{
    // Patterns are "*.ext".
    if (pattern == nullptr || pattern[0] != '*' || pattern[1] != '.')
        return false;
    // The last dot counts and case does not: "*.tga" matches "shot.1.TGA". With a dot in a folder
    // name alone, the text compared holds the slash too and does not match.
    const std::string::size_type dot = path.rfind('.');
    return dot != std::string::npos && strcasecmp(pattern + 1, path.c_str() + dot) == 0;
}
} // namespace

std::unique_ptr<ImageData> ReadImageFile(const CImageLoader& formats, const std::string& path,
                                         std::string& reader)
{
    reader.clear();
    for (const auto& [name, format] : formats.GetFormats())
    {
        if (format == nullptr || !format->CanLoad(path.c_str()))
            continue;
        // Set before loading, so a null result with a name here means the handler accepted the
        // file and then failed; no later handler is tried.
        reader = name;
        return std::unique_ptr<ImageData>(format->LoadImage(path.c_str()));
    }
    return nullptr;
}

bool ConvertForDrawing(ImageData& image)
{
    const ImageFormat step = StepBeforeKeying(image.GetFormat());
    if (step != IF_NONE && !image.ConvertSelfTo(step))
        return false;
    return image.ConvertSelfTo(IF_A8R8G8B8, 0, true, Magenta);
}

bool WriteImageFile(const CImageLoader& formats, const std::string& path, const ImageData& image)
{
    CImageFormat* writer = nullptr;
    for (const auto& [name, format] : formats.GetFormats())
        if (format != nullptr && PatternMatches(format->GetFilePattern(), path) &&
            format->CanSave(&image))
        {
            writer = format;
            break;
        }
    // Also reached when a handler's pattern matches but CanSave refuses the image.
    if (writer == nullptr)
        writer = formats.GetFormat(FallbackWriter);
    return writer != nullptr && writer->Save(path.c_str(), &image, nullptr);
}
