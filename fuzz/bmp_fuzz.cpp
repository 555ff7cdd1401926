// Feeds arbitrary bytes to the BMP reader, as a file would, and touches the first
// and last pixel row of what comes back so that the sanitizers see any bad block.
#include "foundation/MemoryStream.h"
#include "imaging/ImageData.h"
#include "imaging/ImageList.h"
#include "imaging/formats/FormatBMP.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{
// Pictures above 1 MB are skipped: allocating and clearing them dominates
// the run time, and the size checks that refuse the really large ones are
// covered by the unit tests.
bool TooLargeToFuzz(const std::uint8_t* data, std::size_t size)
{
    if (size < 30)
        return false;
    auto i32 = [&](std::size_t at)
    {
        return static_cast<std::int32_t>(data[at] | data[at + 1] << 8 | data[at + 2] << 16 |
                                         static_cast<std::uint32_t>(data[at + 3]) << 24);
    };
    const long long width = i32(18);
    const long long height = i32(22);
    const long long bits = data[28] | data[29] << 8;
    return static_cast<double>(width) * static_cast<double>(height < 0 ? -height : height) * bits /
               8 >
           (1 << 20);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (TooLargeToFuzz(data, size))
        return 0;
    CMemoryStream stream(data, static_cast<unsigned>(size), OPEN_READ);
    std::unique_ptr<ImageList> list(CFormatBMP::LoadFrom(stream));
    if (!list)
        return 0;
    volatile unsigned sum = 0;
    for (unsigned f = 0; f < list->GetFrameCount(); ++f)
    {
        const ImageData* image = list->GetImage(f, 0);
        if (!image || !image->GetData() || image->GetLineSize() <= 0 || image->GetHeight() <= 0)
            continue;
        // The ends of the first and the last row bound the block a reader must have made.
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
