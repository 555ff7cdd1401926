// Feeds arbitrary bytes to the TGA reader, as a file would, and touches the first
// and last pixel row of what comes back so that the sanitizers see any bad block.
#include "foundation/MemoryStream.h"
#include "imaging/ImageData.h"
#include "imaging/ImageList.h"
#include "imaging/formats/FormatTGA.h"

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
    if (size < 17)
        return false;
    const long long width = data[12] | data[13] << 8;
    const long long height = data[14] | data[15] << 8;
    return width * height * data[16] / 8 > (1 << 20);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (TooLargeToFuzz(data, size))
        return 0;
    CMemoryStream stream(data, static_cast<unsigned>(size), OPEN_READ);
    std::unique_ptr<ImageList> list(CFormatTGA::LoadFrom(stream));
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
