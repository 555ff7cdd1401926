#pragma once
// What the image reader targets share: read the input as a whole file through
// a memory stream, then touch the ends of the first and last pixel row of
// every frame, so that the sanitizers see a block smaller than its rows claim;
// and the registered handlers, as a renderer finds them.

#include "foundation/MemoryStream.h"
#include "fuzz/FuzzSupport.h"
#include "imaging/ImageData.h"
#include "imaging/ImageList.h"
#include "imaging/ImageLoader.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// Pictures above 1 MB are skipped: allocating and clearing them dominates the
// run time, and the size checks that refuse the really large ones are covered
// by the unit tests.
constexpr double MaxFuzzedPictureBytes = 1 << 20;

using ImageReader = ImageList* (*)(CStream&);

inline int FuzzImageReader(ImageReader read, const std::uint8_t* data, std::size_t size)
{
    CMemoryStream stream(data, static_cast<unsigned>(size), OPEN_READ);
    std::unique_ptr<ImageList> list(read(stream));
    if (!list)
        return 0;
    volatile unsigned sum = 0;
    for (unsigned f = 0; f < list->GetFrameCount(); ++f)
    {
        const ImageData* image = list->GetImage(f, 0);
        if (!image || !image->GetData() || image->GetLineSize() <= 0 || image->GetHeight() <= 0)
            continue;
        for (int y : {0, image->GetHeight() - 1})
        {
            const std::uint8_t* row = image->GetRow(y);
            sum = sum + row[0] + row[image->GetLineSize() - 1];
        }
        if (const Palette* palette = image->GetPalette())
            sum = sum + palette->GetCount();
    }
    return 0;
}

// The handler registered under that display name ("BMP Image", ...).
inline CImageFormat& RegisteredFormat(const char* name)
{
    CImageFormat* format = CImageLoader::Get().GetFormat(name);
    FUZZ_CHECK(format != nullptr);
    return *format;
}
