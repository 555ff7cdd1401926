#include "imaging/formats/FormatBMP.h"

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
constexpr const char* LoadName = "CFormatBMP::Load";
constexpr unsigned FileHeaderSize = 14;
constexpr unsigned InfoHeaderSize = 40;
// From this size on (BITMAPV2INFOHEADER and later) the bit-field masks sit
// inside the info header rather than after it.
constexpr unsigned HeaderWithMasks = 52;

enum Compression : std::uint32_t
{
    BI_RGB = 0,
    BI_RLE8 = 1,
    BI_RLE4 = 2,
    BI_BITFIELDS = 3,
};

ImageFormat FormatOfBits(unsigned bits)
{
    switch (bits)
    {
    case 1:
        return IF_P1;
    case 4:
        return IF_P4;
    case 8:
        return IF_P8;
    case 16:
        return IF_X1R5G5B5;
    case 24:
        return IF_R8G8B8;
    case 32:
        return IF_X8R8G8B8;
    default:
        return IF_NONE;
    }
}

// Decodes BI_RLE8 / BI_RLE4 data. Runs and literal pixels that fall right of
// the image are dropped (the row does not wrap); an end-of-line, end-of-bitmap
// or a delta that leaves the image, or the end of the data, ends decoding.
class RleDecoder
{
public:
    RleDecoder(ImageData& image, bool fourBit, int firstRow, int step)
        : m_image(image), m_fourBit(fourBit), m_width(image.GetWidth()), m_row(firstRow),
          m_step(step)
    {
    }

    void Decode(const std::vector<std::uint8_t>& data)
    {
        const std::size_t size = data.size();
        std::size_t i = 0;
        while (RowInside() && i + 1 < size)
        {
            const unsigned count = data[i];
            const unsigned value = data[i + 1];
            i += 2;
            if (count > 0)
            {
                PutRun(count, value);
            }
            else if (value == 0)
            {
                m_row += m_step;
                m_column = 0;
            }
            else if (value == 1)
            {
                return;
            }
            else if (value == 2)
            {
                if (i + 1 >= size)
                {
                    return;
                }
                m_column = std::min(m_column + static_cast<int>(data[i]), m_width);
                m_row += m_step * static_cast<int>(data[i + 1]);
                i += 2;
            }
            else
            {
                const std::size_t bytes = m_fourBit ? (value + 1) / 2 : value;
                const std::size_t available = std::min(bytes, size - i);
                PutLiteral(data.data() + i, available, value);
                i += bytes + (bytes & 1);
            }
        }
    }

private:
    bool RowInside() const { return m_row >= 0 && m_row < m_image.GetHeight(); }

    void Put4(std::uint8_t* row, int column, unsigned index)
    {
        std::uint8_t& byte = row[column >> 1];
        byte = (column & 1) ? static_cast<std::uint8_t>((byte & 0xF0) | (index & 0x0F))
                            : static_cast<std::uint8_t>((byte & 0x0F) | (index << 4));
    }

    void PutRun(unsigned count, unsigned value)
    {
        std::uint8_t* row = m_image.GetRow(m_row);
        const int end = std::min(m_column + static_cast<int>(count), m_width);
        if (!m_fourBit)
        {
            if (end > m_column)
            {
                std::memset(row + m_column, static_cast<int>(value), end - m_column);
            }
        }
        else
        {
            for (int c = m_column, k = 0; c < end; ++c, ++k)
            {
                Put4(row, c, (k & 1) ? (value & 0x0F) : (value >> 4));
            }
        }
        m_column = end;
    }

    // `pixels` literal pixels from `bytes` bytes (fewer when the data ended).
    void PutLiteral(const std::uint8_t* src, std::size_t bytes, unsigned pixels)
    {
        std::uint8_t* row = m_image.GetRow(m_row);
        const std::size_t have = m_fourBit ? bytes * 2 : bytes;
        const int count = static_cast<int>(std::min<std::size_t>(pixels, have));
        const int end = std::min(m_column + count, m_width);
        if (!m_fourBit)
        {
            if (end > m_column)
            {
                std::memcpy(row + m_column, src, static_cast<std::size_t>(end - m_column));
            }
        }
        else
        {
            for (int c = m_column, k = 0; c < end; ++c, ++k)
            {
                const unsigned byte = src[k >> 1];
                Put4(row, c, (k & 1) ? (byte & 0x0F) : (byte >> 4));
            }
        }
        m_column = std::min(m_column + static_cast<int>(pixels), m_width);
    }

    ImageData& m_image;
    bool m_fourBit;
    int m_width;
    int m_row;
    int m_step;
    int m_column = 0;
};

// Reads `entries` table entries of blue, green, red, reserved; the palette
// keeps as many as it holds.
void ReadColorTable(CStream& stream, Palette& palette, unsigned entries)
{
    for (unsigned i = 0; i < entries; ++i)
    {
        const std::uint8_t blue = stream.ReadU8();
        const std::uint8_t green = stream.ReadU8();
        const std::uint8_t red = stream.ReadU8();
        stream.ReadU8();
        palette.SetColor(i, red, green, blue);
    }
}
} // namespace

CFormatBMP::CFormatBMP()
{
    CImageLoader::Get().RegisterFormat(GetName(), this);
}

bool CFormatBMP::CanLoad(const char* fileName)
{
    CFileStream stream(fileName, OPEN_READ);
    if (!stream.IsOpen())
    {
        return false;
    }
    const std::uint8_t b = stream.ReadU8();
    const std::uint8_t m = stream.ReadU8();
    return b == 'B' && m == 'M';
}

bool CFormatBMP::CanSaveList(const ImageList*)
{
    return false;
}

bool CFormatBMP::CanSave(const ImageData* image)
{
    if (!image)
    {
        return false;
    }
    switch (image->GetFormat())
    {
    case IF_P8:
    case IF_P1:
    case IF_P4:
    case IF_X1R5G5B5:
    case IF_R8G8B8:
    case IF_X8R8G8B8:
        return true;
    default:
        return false;
    }
}

const char* CFormatBMP::GetName()
{
    return "BMP Image";
}

const char* CFormatBMP::GetFilePattern()
{
    return "*.bmp";
}

ImageData* CFormatBMP::LoadImage(const char* fileName)
{
    return LoadFirstImage(*this, fileName);
}

ImageList* CFormatBMP::Load(const char* fileName)
{
    return LoadFromFile(fileName, &LoadFrom);
}

ImageList* CFormatBMP::LoadFrom(CStream& stream)
{
    const std::uint64_t streamSize = stream.GetSize();

    // File header: only the data offset matters to us.
    stream.ReadU16();
    stream.ReadU32();
    stream.ReadU32();
    const std::uint32_t dataOffset = stream.ReadU32();

    const std::uint32_t headerSize = stream.ReadU32();
    const std::int32_t width = stream.ReadI32();
    const std::int32_t height = stream.ReadI32();
    stream.ReadU16(); // planes
    const unsigned bits = stream.ReadU16();
    const std::uint32_t compression = stream.ReadU32();
    stream.ReadU32(); // image size
    stream.ReadU32(); // resolutions
    stream.ReadU32();
    const std::uint32_t colorsUsed = stream.ReadU32();
    stream.ReadU32(); // colours important

    ImageFormat format = FormatOfBits(bits);
    if (format == IF_NONE)
    {
        LogMessage("CFormatBMP::Load  biBitCount %d not supported yet.\n", bits);
        return nullptr;
    }
    if (headerSize < InfoHeaderSize || FileHeaderSize + std::uint64_t(headerSize) > streamSize)
    {
        LogMessage("CFormatBMP::Load header size %u not supported.", headerSize);
        return nullptr;
    }
    const long long rows = height < 0 ? -static_cast<long long>(height) : height;
    if (!CheckImageSize(LoadName, width, rows, format))
    {
        return nullptr;
    }
    // Short tables are read as declared. An 8-bit file may declare more
    // than 256 colours: every entry is stored, and those past the palette
    // get SetColor's log line; the count is held to what the file can hold,
    // so a huge one costs nothing.
    std::uint64_t tableEntries = 0;
    if (bits <= 8)
    {
        const unsigned fullTable = 1u << bits;
        tableEntries = colorsUsed == 0 ? fullTable : colorsUsed;
        if (bits < 8)
            tableEntries = std::min<std::uint64_t>(tableEntries, fullTable);
    }

    // Bit-field masks: inside a long info header, else right after the 40 bytes.
    std::uint32_t redMask = 0;
    std::uint64_t tableStart = FileHeaderSize + headerSize;
    if (compression == BI_BITFIELDS)
    {
        redMask = stream.ReadU32();
        stream.ReadU32();
        stream.ReadU32();
        if (headerSize < HeaderWithMasks)
        {
            tableStart = FileHeaderSize + InfoHeaderSize + 12;
        }
    }
    if (stream.Tell() != tableStart && !SeekWithin(stream, tableStart, LoadName))
    {
        return nullptr;
    }

    const int firstRow = height < 0 ? 0 : static_cast<int>(rows) - 1;
    const int step = height < 0 ? 1 : -1;
    if (format == IF_X1R5G5B5 && compression == BI_BITFIELDS && redMask == 0xF800)
    {
        format = IF_R5G6B5;
    }

    std::unique_ptr<ImageData> image(new ImageData);
    if (!image->CreateData(width, static_cast<int>(rows), format, 0))
    {
        return nullptr;
    }
    if (tableEntries > 0)
    {
        const std::uint64_t room = tableStart < streamSize ? (streamSize - tableStart) / 4 : 0;
        ReadColorTable(stream, *image->GetPalette(),
                       static_cast<unsigned>(std::min(tableEntries, room)));
    }

    // Tools that write longer headers, gaps or short tables say where the
    // pixels start; an offset that points into the headers or past the end
    // of the file is not trusted.
    if (dataOffset >= tableStart && dataOffset < streamSize && dataOffset != stream.Tell() &&
        !SeekWithin(stream, dataOffset, LoadName))
    {
        return nullptr;
    }

    const std::size_t lineSize = static_cast<std::size_t>(image->GetLineSize());
    const std::size_t storedRow = (lineSize + 3) & ~static_cast<std::size_t>(3);
    const bool rle8 = format == IF_P8 && compression == BI_RLE8;
    const bool rle4 = format == IF_P4 && compression == BI_RLE4;
    if (rle8 || rle4)
    {
        RleDecoder decoder(*image, rle4, firstRow, step);
        decoder.Decode(ReadRemaining(stream, streamSize));
    }
    else
    {
        ReadStoredRows(stream, *image, storedRow, lineSize, firstRow, step);
    }

    if (format == IF_R5G6B5)
    {
        image->ConvertSelfTo(IF_X1R5G5B5, 0, false, 0, 0, 0, 0, 0);
    }
    return MakeSingleImageList(image.release());
}

bool CFormatBMP::SaveList(const char*, const ImageList*)
{
    return false;
}

bool CFormatBMP::Save(const char* fileName, const ImageData* image, const ImageData*)
{
    if (!CanSave(image))
    {
        return false;
    }
    CCheckedWriteStream stream(fileName);
    if (!stream.IsOpen())
    {
        return false;
    }
    const int bits = image->GetBitsPerPixel() == 15 ? 16 : image->GetBitsPerPixel();

    stream.WriteU8('B');
    stream.WriteU8('M');
    stream.WriteU32(0); // file size, patched below
    stream.WriteU32(0);
    stream.WriteU32(0); // data offset, patched below

    stream.WriteU32(InfoHeaderSize);
    stream.WriteI32(image->GetWidth());
    stream.WriteI32(image->GetHeight());
    stream.WriteU16(1);
    stream.WriteU16(static_cast<std::uint16_t>(bits));
    // Palette images always get a table: their own palette (at most what the
    // bits can index), or the grey levels that a palette-less image stands for.
    const Palette* palette = image->GetPalette();
    const bool hasPalette = palette && palette->GetCount() > 0;
    const unsigned fullTable = bits <= 8 ? 1u << bits : 0;
    const unsigned tableEntries = hasPalette ? std::min(palette->GetCount(), fullTable) : fullTable;
    stream.WriteU32(BI_RGB);
    stream.WriteU32(0); // image size
    stream.WriteU32(0); // resolutions
    stream.WriteU32(0);
    // A short table must be declared, or readers take the pixels for colours.
    stream.WriteU32(tableEntries < fullTable ? tableEntries : 0);
    stream.WriteU32(0); // colours important
    for (unsigned i = 0; i < tableEntries; ++i)
    {
        const std::uint8_t grey = static_cast<std::uint8_t>(i);
        const std::uint8_t entry[4] = {hasPalette ? palette->GetBlue(i) : grey,
                                       hasPalette ? palette->GetGreen(i) : grey,
                                       hasPalette ? palette->GetRed(i) : grey, 0};
        stream.WriteBlock(entry, 4);
    }

    const unsigned lineSize = static_cast<unsigned>(image->GetLineSize());
    const unsigned padding = (4 - lineSize % 4) % 4;
    const std::uint8_t zeros[4] = {0, 0, 0, 0};
    for (int row = image->GetHeight() - 1; row >= 0; --row)
    {
        stream.WriteBlock(image->GetRow(row), lineSize);
        stream.WriteBlock(zeros, padding);
    }

    const std::uint32_t fileSize = static_cast<std::uint32_t>(stream.GetSize());
    stream.Seek(2, SEEK_FROM_START);
    stream.WriteU32(fileSize);
    stream.Seek(4, SEEK_FROM_CURRENT);
    stream.WriteU32(FileHeaderSize + InfoHeaderSize + 4 * tableEntries);
    return stream.Finish();
}
