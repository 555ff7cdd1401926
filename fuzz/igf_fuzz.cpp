// Feeds arbitrary bytes to the IGF reader, as a file would.
#include "fuzz/ImageReaderHarness.h"
#include "imaging/formats/FormatIGF.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size >= 10)
    {
        const double width = data[6] | data[7] << 8;
        const double height = data[8] | data[9] << 8;
        if (width * height * data[1] / 8 > MaxFuzzedPictureBytes)
            return 0;
    }
    return FuzzImageReader(&CFormatIGF::LoadFrom, data, size);
}
