#pragma once
// What the image reader targets share: read the input as a whole file, once
// through a memory stream and once through a file stream, and require the
// same images from both; comparing them reads every row and palette entry, so
// the sanitizers see a block smaller than its rows claim. And the registered
// handlers, as a renderer finds them.

#include "foundation/FileStream.h"
#include "foundation/MemoryStream.h"
#include "fuzz/FuzzSupport.h"
#include "imaging/ImageData.h"
#include "imaging/ImageList.h"
#include "imaging/ImageLoader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

// Pictures above 1 MB are skipped: allocating and clearing them dominates the
// run time, and the size checks that refuse the really large ones are covered
// by the unit tests.
constexpr double MaxFuzzedPictureBytes = 1 << 20;

using ImageReader = ImageList* (*)(CStream&);

inline bool SamePalette(const Palette* a, const Palette* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->GetCount() == b->GetCount() &&
           (a->GetCount() == 0 ||
            std::memcmp(a->GetEntries(), b->GetEntries(), 3 * std::size_t{a->GetCount()}) == 0);
}

inline bool SameImage(const ImageData& a, const ImageData& b)
{
    if (a.GetFormat() != b.GetFormat() || a.GetWidth() != b.GetWidth() ||
        a.GetHeight() != b.GetHeight() || a.GetLineSize() != b.GetLineSize())
        return false;
    for (int y = 0; y < a.GetHeight() && a.GetLineSize() > 0; ++y)
        if (std::memcmp(a.GetRow(y), b.GetRow(y), a.GetLineSize()) != 0)
            return false;
    return SamePalette(a.GetPalette(), b.GetPalette());
}

inline bool SameList(const ImageList* a, const ImageList* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    if (a->GetFrameCount() != b->GetFrameCount())
        return false;
    for (unsigned f = 0; f < a->GetFrameCount(); ++f)
    {
        const ImageData* ia = a->GetImage(f, 0);
        const ImageData* ib = b->GetImage(f, 0);
        if ((ia == nullptr) != (ib == nullptr) || (ia != nullptr && !SameImage(*ia, *ib)))
            return false;
    }
    return true;
}

inline int FuzzImageReader(ImageReader read, const std::uint8_t* data, std::size_t size)
{
    CMemoryStream memory(data, static_cast<unsigned>(size), OPEN_READ);
    std::unique_ptr<ImageList> fromMemory(read(memory));

    // A file can seek past its end where memory cannot: the reader must not notice.
    CFileStream file(WriteScratchFile("image", data, size).c_str(), OPEN_READ);
    FUZZ_CHECK(file.IsOpen());
    std::unique_ptr<ImageList> fromFile(read(file));
    FUZZ_CHECK(SameList(fromMemory.get(), fromFile.get()));
    return 0;
}

// The handler registered under that display name ("BMP Image", ...).
inline CImageFormat& RegisteredFormat(const char* name)
{
    CImageFormat* format = CImageLoader::Get().GetFormat(name);
    FUZZ_CHECK(format != nullptr);
    return *format;
}
