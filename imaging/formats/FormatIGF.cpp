/*
 * Reads and writes single raw images whose first byte, the kind, decides what follows the pixels:
 * nothing that is used, or a colour table. Load goes through LoadFromFile into LoadFrom, which
 * checks the kind and the size, creates the image, fills it with one read and hands it over as a
 * one-image list. Save writes the same fields in the same order, so the two have to change
 * together. The class adds no fields of its own; lists of several frames leave through Animation
 * instead.
 */
#include "imaging/formats/FormatIGF.h"

#include "foundation/FileStream.h"
#include "imaging/ImageData.h"
#include "imaging/ImageList.h"
#include "imaging/formats/Animation.h"
#include "imaging/formats/CheckedWriteStream.h"
#include "imaging/formats/ReaderSupport.h"

#include <memory>

namespace
{
constexpr const char* LoadName = "CFormatIGF::Load";
constexpr unsigned TableBytes = 768;

// Save writes only kinds 1 and 6; 5 and 7 are accepted when reading, where 7 is treated exactly as
// 6 and 5 as 1.
enum Kind : std::uint8_t
{
    KindPlain = 1,
    KindExtension = 5,
    KindTable = 6,
    KindTable2 = 7,
};

bool IsKnownKind(unsigned kind)
{
    return kind == KindPlain || kind == KindExtension || kind == KindTable || kind == KindTable2;
}

ImageFormat FormatOfBits(unsigned bits)
{
    // The bit count is all the file says about the pixel layout. 15 and 16 both mean two bytes per
    // pixel, so this number alone tells 5-5-5 from 5-6-5.
    switch (bits)
    {
    case 8:
        return IF_P8;
    case 15:
        return IF_X1R5G5B5;
    case 16:
        return IF_R5G6B5;
    case 24:
        return IF_R8G8B8;
    case 32:
        return IF_X8R8G8B8;
    default:
        return IF_NONE;
    }
}

// The formats an IGF file holds; they are stored with GetBitsPerPixel's bits.
bool IsStorable(ImageFormat format)
{
    switch (format)
    {
    case IF_P8:
    case IF_X1R5G5B5:
    case IF_R5G6B5:
    case IF_R8G8B8:
    case IF_X8R8G8B8:
    // Shares its 32 bits with IF_X8R8G8B8, so such an image comes back from LoadFrom as
    // IF_X8R8G8B8.
    case IF_A8R8G8B8:
        return true;
    default:
        return false;
    }
}

// The 256-entry table after a kind 6/7 image: through the file handle when
// there is one (the stream's read-ahead has just been emptied by a seek),
// else straight from the stream.
void ReadTable(CStream& stream, Palette& palette)
{
    if (auto* file = dynamic_cast<CFileStream*>(&stream))
    {
        palette.LoadAt(file->GetHandle());
        return;
    }
    // The palette must have its 256 entries before the read, which copies 256 * 3 = 768 bytes
    // straight over them.
    palette.Resize(256);
    if (palette.GetEntries())
    {
        stream.ReadBlock(palette.GetEntries(), TableBytes);
    }
}
} // namespace

CFormatIGF::CFormatIGF()
{
    CImageLoader::Get().RegisterFormat(GetName(), this);
}

bool CFormatIGF::CanLoad(const char* fileName)
{
    CFileStream stream(fileName, OPEN_READ);
    // Goes by the first byte alone, whatever the name, and reads it only once the file is known to
    // be open.
    return stream.IsOpen() && IsKnownKind(stream.ReadU8());
}

bool CFormatIGF::CanSaveList(const ImageList* list)
{
    return list != nullptr;
}

bool CFormatIGF::CanSave(const ImageData* image)
{
    return image && IsStorable(image->GetFormat());
}

const char* CFormatIGF::GetName()
{
    return "IGF Image";
}

const char* CFormatIGF::GetFilePattern()
{
    return "*.igf";
}

ImageData* CFormatIGF::LoadImage(const char* fileName)
{
    return LoadFirstImage(*this, fileName);
}

ImageList* CFormatIGF::Load(const char* fileName)
{
    // The name is tested before the file is opened, so another extension gives null even where
    // CanLoad accepts the content.
    if (!HasExtension(fileName, "IGF"))
    {
        return nullptr;
    }
    return LoadFromFile(fileName, &LoadFrom);
}

ImageList* CFormatIGF::LoadFrom(CStream& stream)
{
    std::unique_ptr<ImageData> image(new ImageData);
    const unsigned kind = stream.ReadU8();
    if (!IsKnownKind(kind))
    {
        // An unknown kind is not a null result: the caller gets a list around an image for which
        // CreateData was never called.
        return MakeSingleImageList(image.release());
    }
    const unsigned bits = stream.ReadU8();
    // This 32-bit field and the one after the height are read only to move past them; the header
    // is 1 + 1 + 4 + 2 + 2 + 4 bytes long.
    stream.ReadU32();
    const int width = stream.ReadU16();
    const int height = stream.ReadU16();
    stream.ReadU32();
    const ImageFormat format = FormatOfBits(bits);
    // The order matters: the size is checked before CreateData allocates for it. An unlisted bit
    // count arrives here as IF_NONE.
    if (!CheckImageSize(LoadName, width, height, format) ||
        !image->CreateData(width, height, format, 0))
    {
        return nullptr;
    }
    if (image->GetDataSize() > 0)
    {
        // The number of bytes read is not looked at, so a file that ends within its pixels still
        // yields an image.
        stream.ReadBlock(image->GetData(), static_cast<unsigned>(image->GetDataSize()));
    }

    // Nothing of kind 5's extension block after the pixels is of use to us.
    if (kind == KindPlain || kind == KindExtension)
    {
        // An 8-bit image saved without a palette thus comes back without one, and saving it again
        // picks kind 1.
        image->SetPalette(nullptr);
    }
    else if (Palette* palette = image->GetPalette())
    {
        // The trailer byte; a table the file ends before reads black.
        if (!SkipWithin(stream, 1, LoadName))
        {
            return nullptr;
        }
        ReadTable(stream, *palette);
    }
    return MakeSingleImageList(image.release());
}

bool CFormatIGF::Save(const char* fileName, const ImageData* image, const ImageData*)
{
    if (!image)
    {
        return false;
    }
    CCheckedWriteStream stream(fileName);
    if (!stream.IsOpen())
    {
        return false;
    }
    const ImageFormat format = image->GetFormat();
    const Palette* palette = image->GetPalette();
    const unsigned bits = static_cast<unsigned>(image->GetBitsPerPixel());
    // Width and height go into 16-bit fields, so 65535 is the longest side a file can carry;
    // anything larger is refused below rather than cut off by the casts.
    const int width = image->GetWidth();
    const int height = image->GetHeight();
    if (!IsStorable(format) || width > 0xFFFF || height > 0xFFFF)
    {
        return false;
    }
    // The palette decides the kind, and the kind decides below whether a table is written.
    const unsigned kind = format != IF_NONE && palette ? KindTable : KindPlain;
    stream.WriteU8(static_cast<std::uint8_t>(kind));
    stream.WriteU8(static_cast<std::uint8_t>(bits));
    stream.WriteU32(1);
    stream.WriteU16(static_cast<std::uint16_t>(width));
    stream.WriteU16(static_cast<std::uint16_t>(height));
    stream.WriteU32(0);
    // Rows without padding, whatever the image's pitch: that is what a reader expects.
    const unsigned lineSize = static_cast<unsigned>(image->GetLineSize());
    for (int y = 0; y < height; ++y)
    {
        stream.WriteBlock(image->GetRow(y), lineSize);
    }
    if (kind == KindTable)
    {
        // LoadFrom skips this one byte between the pixels and the table.
        stream.WriteU8(0);
        // Starts zeroed so that a palette with fewer than 256 entries is filled up with black.
        // Entry 2, for example, takes bytes 6, 7 and 8 as red, green and blue.
        std::uint8_t table[TableBytes] = {};
        for (unsigned i = 0; i < 256 && i < palette->GetCount(); ++i)
        {
            table[3 * i] = palette->GetRed(i);
            table[3 * i + 1] = palette->GetGreen(i);
            table[3 * i + 2] = palette->GetBlue(i);
        }
        stream.WriteBlock(table, TableBytes);
    }
    // The writes above are not checked one by one; the result is what Finish answers.
    return stream.Finish();
}

bool CFormatIGF::SaveList(const char* fileName, const ImageList* list)
{
    if (!fileName || !list)
    {
        return false;
    }
    // An empty list does not take this branch; it goes on as an animation without frames.
    if (list->GetFrameCount() == 1)
    {
        return Save(fileName, list->GetImage(0, 0), nullptr);
    }
    Animation animation(3);
    for (unsigned i = 0; i < list->GetFrameCount(); ++i)
    {
        Image* frameImage = new Image;
        frameImage->CreateFromImageData(list->GetImage(i, 0));
        // Frame delays are scaled by a thousandth for AddFrame: a delay of 40 becomes 0.04
        // seconds.
        const float seconds = static_cast<float>(list->GetFrame(i)->GetDelay()) * 0.001f;
        animation.AddFrame(frameImage, seconds);
    }
    // The animation's own log lines say what failed.
    return animation.Save(fileName);
}
