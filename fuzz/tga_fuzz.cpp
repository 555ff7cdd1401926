// Feeds arbitrary bytes to the TGA reader, as a file would.
#include "fuzz/ImageReaderHarness.h"
#include "imaging/formats/FormatTGA.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size >= 17)
    {
        const double width = data[12] | data[13] << 8;
        const double height = data[14] | data[15] << 8;
        if (width * height * data[16] / 8 > MaxFuzzedPictureBytes)
            return 0;
    }
    return FuzzImageReader(&CFormatTGA::LoadFrom, data, size);
}
