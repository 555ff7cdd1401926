/*
 * Turns a TGA stream into an image and an image into a TGA file, with the pixel depth tied to the
 * image format on both sides. LoadFrom reads the 18-byte header, then the ID field, the colour map
 * and the pixels in file order; each step has to consume or skip its whole part, since the next
 * one starts wherever the stream stands. Pixels arrive through DecodeRunLength, which works on
 * bytes already in memory, or through ReadStoredRows, and both get the same starting row and step.
 * Save prepares the header and any masked copy first and opens the file only then.
 */
#include "imaging/formats/FormatTGA.h"

#include "foundation/FileStream.h"
#include "foundation/Log.h"
#include "imaging/ImageData.h"
#include "imaging/ImageList.h"
#include "imaging/formats/CheckedWriteStream.h"
#include "imaging/formats/ReaderSupport.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{
constexpr const char* LoadName = "CFormatTGA::Load";
constexpr unsigned FooterSize = 26;
constexpr char Signature[] = "TRUEVISION-XFILE";
// Descriptor bit that is set when the first stored row is the top one; when it is clear, rows are
// stored from the bottom up.
constexpr std::uint8_t TopToBottom = 0x20;

// There is no case for 15 because LoadFrom turns it into 16 beforehand. 16-bit pixels are taken as
// 5-5-5, never as 5-6-5.
ImageFormat FormatOfDepth(unsigned depth)
{
    switch (depth)
    {
    case 8:
        return IF_P8;
    case 16:
        return IF_X1R5G5B5;
    case 24:
        return IF_R8G8B8;
    case 32:
        return IF_A8R8G8B8;
    default:
        return IF_NONE;
    }
}

// Types 9, 10 and 11 are the run-length forms of 1 (colour-mapped), 2 (true-colour) and 3 (grey).
bool IsRunLength(unsigned imageType)
{
    return imageType == 9 || imageType == 10 || imageType == 11;
}

// Reads a colour map of `length` entries into the palette from `first` on,
// as far as the stream holds them. 15/16-bit entries are 5-5-5, 32-bit ones
// carry an alpha byte we drop; any other entry size is read as blue, green,
// red.
void ReadColorMap(CStream& stream, Palette& palette, unsigned first, unsigned length,
                  unsigned entryBits)
{
    for (unsigned k = 0; k < length; ++k)
    {
        std::uint8_t red = 0;
        std::uint8_t green = 0;
        std::uint8_t blue = 0;
        if (entryBits == 15 || entryBits == 16)
        {
            const unsigned v = stream.ReadU16();
            // Stretches five bits to the full byte range: 31 gives 255, and 16 gives 16 * 255 / 31
            // = 131. Plain shifting by three would stop at 248.
            red = static_cast<std::uint8_t>(((v >> 10) & 31) * 255 / 31);
            green = static_cast<std::uint8_t>(((v >> 5) & 31) * 255 / 31);
            blue = static_cast<std::uint8_t>((v & 31) * 255 / 31);
        }
        else
        {
            blue = stream.ReadU8();
            green = stream.ReadU8();
            red = stream.ReadU8();
            if (entryBits == 32)
            {
                stream.ReadU8();
            }
        }
        palette.SetColor(first + k, red, green, blue);
        // The entries a file does not hold would be black, as the palette
        // is already; a header that claims 65535 of them must not cost a
        // log line and a look for the log viewer each.
        if (stream.IsEOF())
        {
            return;
        }
    }
}

// Run-length packets fill the image pixel after pixel; a packet may cross the
// end of a row, which continues on the next row in stored order. Decoding ends
// when every pixel is set or the data runs out.
template <std::size_t Bytes>
void DecodeRunLength(ImageData& image, const std::vector<std::uint8_t>& data, int firstRow,
                     int step)
{
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    // Leaves before GetRow is asked for a row of an empty image; with height 0 a bottom-up
    // firstRow would be -1.
    if (width <= 0 || height <= 0)
    {
        return;
    }
    const std::size_t size = data.size();
    const std::uint8_t* src = data.data();
    std::size_t i = 0;
    int rowsDone = 0;
    int row = firstRow;
    int column = 0;
    std::uint8_t* out = image.GetRow(row);
    while (i < size)
    {
        const unsigned header = src[i++];
        // The low seven bits hold the pixel count less one, the top bit marks a repeat. 0x83
        // repeats one pixel four times; 0x02 is followed by three separate pixels.
        int count = static_cast<int>(header & 0x7F) + 1;
        const bool repeat = (header & 0x80) != 0;
        // Stays on the packet's single pixel while i moves past it, so a repeat that crosses into
        // the next row still copies the same value.
        const std::uint8_t* pixel = src + i;
        if (repeat)
        {
            if (size - i < Bytes)
            {
                return;
            }
            i += Bytes;
        }
        while (count > 0)
        {
            // Works on the part of the packet that fits the current row. With width 3, column 2
            // and a count of 4, the first pass sets one pixel and the second, on the next row,
            // three. Since column is below width here, each pass has at least one pixel to set.
            int n = std::min(count, width - column);
            std::uint8_t* dst = out + static_cast<std::size_t>(column) * Bytes;
            if (repeat)
            {
                for (int k = 0; k < n; ++k, dst += Bytes)
                {
                    std::memcpy(dst, pixel, Bytes);
                }
            }
            else
            {
                // Counts whole pixels only. With 7 bytes left and three bytes per pixel, 2 are
                // available; if the row wants 5, those 2 are copied, the odd byte is dropped and
                // decoding ends, leaving the later pixels as they were.
                const int available = static_cast<int>((size - i) / Bytes);
                const bool cut = available < n;
                n = std::min(n, available);
                std::memcpy(dst, src + i, static_cast<std::size_t>(n) * Bytes);
                i += static_cast<std::size_t>(n) * Bytes;
                if (cut)
                {
                    return;
                }
            }
            count -= n;
            column += n;
            if (column == width)
            {
                column = 0;
                row += step;
                // Tested before the next GetRow, because after the last row `row` is already
                // outside the image: height going down, -1 going up the file. Packets beyond the
                // last pixel are ignored.
                if (++rowsDone == height)
                {
                    return;
                }
                out = image.GetRow(row);
            }
        }
    }
}
} // namespace

CFormatTGA::CFormatTGA()
{
    CImageLoader::Get().RegisterFormat(GetName(), this);
}

bool CFormatTGA::CanLoad(const char* fileName)
{
    {
        CFileStream stream(fileName, OPEN_READ);
        if (!stream.IsOpen())
        {
            return false;
        }
        // The optional footer is the last 26 bytes of the file, with the signature at offset 8.
        // Only its 16 characters are compared, not the terminating zero of the constant.
        if (stream.GetSize() >= FooterSize)
        {
            char footer[FooterSize] = {};
            if (SeekWithin(stream, stream.GetSize() - FooterSize, "CFormatTGA::CanLoad") &&
                stream.ReadBlock(footer, FooterSize) == FooterSize &&
                std::memcmp(footer + 8, Signature, 16) == 0)
            {
                return true;
            }
        }
    }
    // Files without the footer are accepted on their name alone, provided they could be opened.
    return HasExtension(fileName, "TGA");
}

bool CFormatTGA::CanSaveList(const ImageList*)
{
    return false;
}

bool CFormatTGA::CanSave(const ImageData* image)
{
    if (!image)
    {
        return false;
    }
    // 5-6-5 is left out because a 16-bit file has no way here to say so: LoadFrom would read its
    // pixels back as 5-5-5.
    switch (image->GetFormat())
    {
    case IF_P8:
    case IF_X1R5G5B5:
    case IF_R8G8B8:
    case IF_X8R8G8B8:
    case IF_A8R8G8B8:
        return true;
    default:
        return false;
    }
}

const char* CFormatTGA::GetName()
{
    return "TGA Image";
}

const char* CFormatTGA::GetFilePattern()
{
    return "*.tga";
}

ImageData* CFormatTGA::LoadImage(const char* fileName)
{
    return LoadFirstImage(*this, fileName);
}

ImageList* CFormatTGA::Load(const char* fileName)
{
    return LoadFromFile(fileName, &LoadFrom);
}

ImageList* CFormatTGA::LoadFrom(CStream& stream)
{
    // Later caps the block that ReadRemaining allocates for run-length data.
    const std::uint64_t streamSize = stream.GetSize();
    const unsigned idLength = stream.ReadU8();
    const unsigned mapType = stream.ReadU8();
    const unsigned imageType = stream.ReadU8();
    const unsigned mapFirst = stream.ReadU16();
    const unsigned mapLength = stream.ReadU16();
    const unsigned mapEntryBits = stream.ReadU8();
    stream.ReadU16(); // origin
    stream.ReadU16();
    const int width = stream.ReadU16();
    const int height = stream.ReadU16();
    unsigned depth = stream.ReadU8();
    const std::uint8_t descriptor = stream.ReadU8();

    if (depth == 15)
    {
        // Both depths use two bytes per pixel, and the division by 8 further down needs the 16: 15
        // / 8 would give 1.
        depth = 16;
    }
    const ImageFormat format = FormatOfDepth(depth);
    if (format == IF_NONE)
    {
        LogMessage("CFormatTGA::Load pixel depth %u not supported.", depth);
        return nullptr;
    }
    // Entries of a map that reaches past index 255 get SetColor's log line;
    // the rest of the file loads.
    const bool paletteMap = depth == 8 && mapType == 1;
    // Refuses oversized pictures before CreateData allocates memory for them.
    if (!CheckImageSize(LoadName, width, height, format))
    {
        return nullptr;
    }

    std::unique_ptr<ImageData> image(new ImageData);
    if (!image->CreateData(width, height, format, 0))
    {
        return nullptr;
    }
    // The ID field lies between the header and the colour map; its content is not used, but its
    // length of up to 255 bytes has to be stepped over.
    if (!SkipWithin(stream, idLength, LoadName))
    {
        return nullptr;
    }

    if (paletteMap)
    {
        ReadColorMap(stream, *image->GetPalette(), mapFirst, mapLength, mapEntryBits);
    }
    else
    {
        if (depth == 8)
        {
            Palette& palette = *image->GetPalette();
            // 8-bit pixels without a colour map are grey levels, so index i becomes the colour (i,
            // i, i).
            for (unsigned i = 0; i < palette.GetCount(); ++i)
            {
                palette.SetColor(i, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i),
                                 static_cast<std::uint8_t>(i));
            }
        }
        // A map in front of true-colour pixels is of no use to us: step over it.
        if (mapType == 1 &&
            !SkipWithin(stream, std::uint64_t{mapLength} * ((mapEntryBits + 7) / 8), LoadName))
        {
            return nullptr;
        }
    }

    // Either way image row 0 ends up as the top row. A bottom-up picture of height 100 starts at
    // row 99 and steps by -1 down to 0.
    const int firstRow = (descriptor & TopToBottom) ? 0 : height - 1;
    const int step = (descriptor & TopToBottom) ? 1 : -1;
    const std::size_t pixelBytes = depth / 8;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * pixelBytes;
    // Only the run-length types are told apart; every other image type is read as plain rows, with
    // the layout taken from the depth.
    if (IsRunLength(imageType))
    {
        const std::vector<std::uint8_t> data = ReadRemaining(stream, streamSize);
        // The pixel size is a template argument, so it is chosen once here instead of being looked
        // at for every pixel. The default case is 4, the one size left after FormatOfDepth.
        switch (pixelBytes)
        {
        case 1:
            DecodeRunLength<1>(*image, data, firstRow, step);
            break;
        case 2:
            DecodeRunLength<2>(*image, data, firstRow, step);
            break;
        case 3:
            DecodeRunLength<3>(*image, data, firstRow, step);
            break;
        default:
            DecodeRunLength<4>(*image, data, firstRow, step);
            break;
        }
    }
    else
    {
        // The stored and the copied row sizes are equal because the rows are read as having no
        // padding.
        ReadStoredRows(stream, *image, rowBytes, rowBytes, firstRow, step);
    }
    return MakeSingleImageList(image.release());
}

bool CFormatTGA::SaveList(const char*, const ImageList*)
{
    return false;
}

bool CFormatTGA::Save(const char* fileName, const ImageData* image, const ImageData* mask)
{
    if (!CanSave(image))
    {
        return false;
    }
    const int width = image->GetWidth();
    const int height = image->GetHeight();
    if (width > 0xFFFF || height > 0xFFFF)
    {
        return false;
    }
    // A mask given with an image of any other depth is ignored, not refused.
    const bool masked = mask && image->GetBitsPerPixel() == 24;
    // The alpha loop below reads the mask at the image's coordinates, one byte per pixel, so a
    // smaller mask would be read outside its rows. A larger one is fine; only its top left part is
    // used.
    if (masked &&
        (mask->GetBytesPerPixel() != 1 || mask->GetWidth() < width || mask->GetHeight() < height))
    {
        LogMessage("CFormatTGA::Save mask %dx%d does not cover the image %dx%d.", mask->GetWidth(),
                   mask->GetHeight(), width, height);
        return false;
    }

    // Fields not set below stay zero. That includes the descriptor in byte 17, which thereby
    // announces bottom-up rows, the order the last loop writes.
    std::uint8_t header[18] = {};
    header[2] = 2;
    header[9] = 1; // x origin 256
    // Sizes are stored low byte first: a width of 640 becomes 0x80, 0x02.
    header[12] = static_cast<std::uint8_t>(width & 0xFF);
    header[13] = static_cast<std::uint8_t>(width >> 8);
    header[14] = static_cast<std::uint8_t>(height & 0xFF);
    header[15] = static_cast<std::uint8_t>(height >> 8);
    const Palette* palette = image->GetPalette();
    const bool writeMap = image->GetFormat() == IF_P8 && palette && palette->GetCount() > 0;
    switch (image->GetFormat())
    {
    case IF_P8:
        header[16] = 8;
        // Without a palette the indices are grey levels.
        header[2] = writeMap ? 1 : 3;
        if (writeMap)
        {
            header[1] = 1;
            header[5] = 0; // 256 entries
            header[6] = 1;
            header[7] = 24;
        }
        break;
    case IF_X1R5G5B5:
        header[16] = 16;
        break;
    case IF_R8G8B8:
        header[16] = masked ? 32 : 24;
        break;
    default:
        header[16] = 32;
        break;
    }

    const ImageData* source = image;
    std::unique_ptr<ImageData> copy;
    if (masked)
    {
        // The conversion works on a copy, so the caller's image keeps its format and pixels.
        copy.reset(new ImageData(*image));
        if (!copy->ConvertSelfTo(IF_X8R8G8B8, 0, false, 0, 0, 0, 0, 0))
        {
            return false;
        }
        for (int r = 0; r < height; ++r)
        {
            std::uint8_t* pixel = copy->GetRow(r);
            const std::uint8_t* alpha = mask->GetRow(r);
            for (int c = 0; c < width; ++c)
            {
                // The fourth byte of each 32-bit pixel is the unused one of IF_X8R8G8B8; a reader
                // that takes the file as IF_A8R8G8B8, as LoadFrom does, finds the mask there.
                pixel[4 * c + 3] = alpha[c];
            }
        }
        source = copy.get();
    }
    // Opened only after the mask check and the conversion, so a failure in those returns before
    // the file is touched.
    CCheckedWriteStream stream(fileName);
    if (!stream.IsOpen())
    {
        return false;
    }
    stream.WriteBlock(header, sizeof header);
    if (writeMap)
    {
        // The header promises 256 entries, so all of them are written, with black for those beyond
        // the palette's count. The order is blue, green, red, as ReadColorMap expects for 24-bit
        // entries.
        for (unsigned i = 0; i < 256; ++i)
        {
            const bool inside = i < palette->GetCount();
            const std::uint8_t entry[3] = {inside ? palette->GetBlue(i) : std::uint8_t(0),
                                           inside ? palette->GetGreen(i) : std::uint8_t(0),
                                           inside ? palette->GetRed(i) : std::uint8_t(0)};
            stream.WriteBlock(entry, 3);
        }
    }

    // Taken from the depth in the header, not from the image's pitch, so that no padding reaches
    // the file: 10 masked pixels give 10 * 4 = 40 bytes a row.
    const unsigned rowBytes = static_cast<unsigned>(width) * (header[16] / 8);
    for (int row = height - 1; row >= 0; --row)
    {
        stream.WriteBlock(source->GetRow(row), rowBytes);
    }
    return stream.Finish();
}
