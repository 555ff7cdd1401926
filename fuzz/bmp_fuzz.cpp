// Feeds arbitrary bytes to the BMP reader, as a file would.
#include "fuzz/ImageReaderHarness.h"
#include "imaging/formats/FormatBMP.h"

namespace
{
double SignedField(const std::uint8_t* data, std::size_t at)
{
    // Shifting the top byte as unsigned avoids int overflow; bytes FF FF FF FF give -1.
    return static_cast<std::int32_t>(data[at] | data[at + 1] << 8 | data[at + 2] << 16 |
                                     static_cast<std::uint32_t>(data[at + 3]) << 24);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Byte 29 is the last one read here; shorter inputs go straight to the reader.
    if (size >= 30)
    {
        const double width = SignedField(data, 18);
        const double height = SignedField(data, 22);
        const double bits = data[28] | data[29] << 8;
        // Doubles cannot overflow here; 1024 by -1024 at 8 bits gives 1048576, which still runs.
        if (width * (height < 0 ? -height : height) * bits / 8 > MaxFuzzedPictureBytes)
            return 0;
    }
    return FuzzImageReader(&CFormatBMP::LoadFrom, data, size);
}
