/*
 * Manages the memory behind an image: a block of pixel rows that is either allocated here or
 * borrowed from a caller, plus a palette the object owns itself. CreateData and Attach both pass
 * their sizes through CheckSize before setting the fields, and they fall back to MakeEmpty when a
 * size is refused. m_ownsData decides whether FreeBlock deletes the block or merely forgets it, so
 * it has to change together with m_data. The row and pixel accessors rely on the pitch and sizes
 * set there, while ConvertSelfTo builds its result in a second ImageData and takes over that
 * object's block.
 */
#include "imaging/ImageData.h"

#include "foundation/Log.h"

#include <climits>
#include <cstring>
#include <new>

int BitsPerPixelOf(ImageFormat format)
{
    switch (format)
    {
    case IF_P8:
    case IF_A8:
        return 8;
    case IF_A1R5G5B5:
    case IF_X1R5G5B5:
    case IF_R5G6B5:
    case IF_A4R4G4B4:
        return 16;
    case IF_R8G8B8:
        return 24;
    case IF_X8R8G8B8:
    case IF_A8R8G8B8:
        return 32;
    case IF_P4:
        return 4;
    case IF_P1:
        return 1;
    case IF_P2:
        return 2;
    default:
        return 0;
    }
}

int BytesPerPixelOf(ImageFormat format)
{
    int bits = BitsPerPixelOf(format);
    return bits >= 8 ? bits / 8 : 0;
}

// Rounds up to whole bytes for the packed formats: 10 pixels of IF_P1 give (10 + 7) / 8 = 2 bytes.
// A result too large for int is clamped to INT_MAX.
int LineSizeOf(ImageFormat format, int width)
{
    if (width <= 0)
        return 0;
    int bits = BitsPerPixelOf(format);
    // 64-bit on the way so that no width can overflow before the size checks see it.
    long long bytes = (static_cast<long long>(width) * bits + 7) / 8;
    return bytes > INT_MAX ? INT_MAX : static_cast<int>(bytes);
}

unsigned PaletteSizeOf(ImageFormat format)
{
    switch (format)
    {
    case IF_P8:
        return 256;
    case IF_P4:
        return 16;
    case IF_P2:
        return 4;
    case IF_P1:
        return 2;
    default:
        return 0;
    }
}

ImageData::ImageData() = default;

ImageData::ImageData(const ImageData& src)
{
    // Pitch 0 lets the copy drop row padding, and the copy owns its block even when the source is
    // attached to a caller's.
    if (!CreateData(src.m_width, src.m_height, src.m_format, 0))
        return;
    // A copy is a copy: a palette image without palette (shown as grey) stays without one.
    if (src.m_palette != m_palette)
        SetPalette(src.m_palette);
    m_colorKey = src.m_colorKey;
    m_spare = src.m_spare;
    if (src.m_data == nullptr)
        return;
    // Row by row, because the two pitches can differ; only m_lineSize bytes are copied, so source
    // padding is left behind.
    for (int y = 0; y < m_height; ++y)
        std::memcpy(m_data + static_cast<std::size_t>(y) * m_pitch,
                    src.m_data + static_cast<std::size_t>(y) * src.m_pitch, m_lineSize);
}

ImageData::~ImageData()
{
    // The palette is always ours, also next to an attached block.
    FreeBlock();
    delete m_palette;
}

// Leaves the size fields alone, so a caller must set new ones or use MakeEmpty; otherwise they
// would describe a block that is gone.
void ImageData::FreeBlock()
{
    if (m_ownsData)
        delete[] m_data;
    m_data = nullptr;
    m_ownsData = false;
}

// Keeps the format, palette and colour key. With height 0 each coordinate counts as outside, so
// GetRow and GetPixelAddress return the null m_data.
void ImageData::MakeEmpty()
{
    FreeBlock();
    m_width = 0;
    m_height = 0;
    m_pitch = 0;
    m_lineSize = 0;
}

bool ImageData::CheckSize(const char* operation, int width, int height, ImageFormat format,
                          int pitch) const
{
    bool fits = width >= 0 && height >= 0 && width <= MaxDimension && height <= MaxDimension;
    if (fits)
    {
        // A negative or too short pitch fails against the line size. The product is formed in 64
        // bits: 65535 x 65535 at one byte per pixel is over 4 billion bytes and is refused, though
        // each side is within MaxDimension.
        int lineSize = LineSizeOf(format, width);
        int rowBytes = pitch == 0 ? lineSize : pitch;
        fits = rowBytes >= lineSize && static_cast<long long>(rowBytes) * height <= MaxBytes;
    }
    if (!fits)
        LogMessage("ImageData::%s size refused: %d x %d, pitch %d", operation, width, height,
                   pitch);
    return fits;
}

bool ImageData::CreateData(int width, int height, ImageFormat format, int pitch)
{
    if (m_ownsData)
    {
        FreeBlock();
        delete m_palette;
        m_palette = nullptr;
    }
    // An attached block is only forgotten here, since its memory belongs to the caller.
    m_data = nullptr;
    m_format = format;
    if (!CheckSize("CreateData", width, height, format, pitch))
    {
        MakeEmpty();
        return false;
    }

    m_width = width;
    m_height = height;
    m_lineSize = LineSizeOf(format, width);
    m_pitch = pitch == 0 ? m_lineSize : pitch;
    // Cannot overflow int, as CheckSize has already held the product to MaxBytes.
    int bytes = m_pitch * m_height;
    // The trailing parentheses zero the block, and nothrow turns a failed allocation into the null
    // tested below.
    m_data = new (std::nothrow) std::uint8_t[bytes]();
    if (m_data == nullptr)
    {
        LogMessage("ImageData::CreateData new failed to alloc %d bytes", bytes);
        MakeEmpty();
        return false;
    }
    m_ownsData = true;

    if (unsigned entries = PaletteSizeOf(format))
    {
        delete m_palette;
        m_palette = new Palette();
        if (entries != m_palette->GetCount())
            m_palette->Resize(entries);
    }
    return true;
}

void ImageData::Attach(int width, int height, int pitch, ImageFormat format, void* block)
{
    // Runs before the new block is adopted, so block must not point into memory this image owns.
    FreeBlock();
    m_format = format;
    bool usable = CheckSize("Attach", width, height, format, pitch);
    // A null block is accepted only when there are no pixel bytes to address, that is when the
    // line size or the height is 0.
    if (usable && block == nullptr && LineSizeOf(format, width) > 0 && height > 0)
    {
        LogMessage("ImageData::Attach no block for %d x %d", width, height);
        usable = false;
    }
    if (!usable)
    {
        MakeEmpty();
        return;
    }
    m_width = width;
    m_height = height;
    m_lineSize = LineSizeOf(format, width);
    m_pitch = pitch == 0 ? m_lineSize : pitch;
    m_data = static_cast<std::uint8_t*>(block);
    m_ownsData = false;
}

int ImageData::GetBitsPerPixel() const
{
    // The files and animation records carry 15 for 5-5-5 pixels.
    return m_format == IF_X1R5G5B5 ? 15 : BitsPerPixelOf(m_format);
}

std::uint8_t* ImageData::GetRow(int y)
{
    return const_cast<std::uint8_t*>(static_cast<const ImageData*>(this)->GetRow(y));
}

const std::uint8_t* ImageData::GetRow(int y) const
{
    if (y < 0 || y >= m_height)
        return m_data;
    return m_data + static_cast<std::size_t>(y) * m_pitch;
}

std::uint8_t* ImageData::GetPixelAddress(int x, int y)
{
    return const_cast<std::uint8_t*>(static_cast<const ImageData*>(this)->GetPixelAddress(x, y));
}

const std::uint8_t* ImageData::GetPixelAddress(int x, int y) const
{
    if (x < 0 || x >= m_width || y < 0 || y >= m_height)
        return m_data;
    const std::uint8_t* row = m_data + static_cast<std::size_t>(y) * m_pitch;
    int bits = GetBitsPerPixel();
    // IF_X1R5G5B5 reports 15 bits, so the offset uses whole bytes per pixel (2) rather than bits.
    // Packed formats take the other path: pixel 5 of IF_P2 is at 5 * 2 / 8 = byte 1, and the
    // caller must still pick out its bits.
    if (bits >= 8)
        return row + static_cast<std::size_t>(x) * GetBytesPerPixel();
    return row + (static_cast<std::size_t>(x) * bits) / 8;
}

void ImageData::SetPalette(const Palette* p)
{
    // Without this test, passing the image's own palette would delete it before it is copied.
    if (p == m_palette)
        return;
    delete m_palette;
    m_palette = p != nullptr ? new Palette(*p) : nullptr;
}

bool ImageData::ConvertSelfTo(ImageFormat format, int pitch, bool useKey, unsigned key, int x,
                              int y, int width, int height)
{
    if (format == m_format)
    {
        // Only the formats with alpha can take a new key; everything else is already there.
        bool rekey = format == IF_A1R5G5B5 || format == IF_A8R8G8B8 || format == IF_A8 ||
                     format == IF_A4R4G4B4;
        if (!useKey || !rekey)
            return true;
    }

    int newPitch = pitch != 0 ? pitch : LineSizeOf(format, m_width);
    // Zero means the full image width, not the part right of x: on a 100 pixel wide image, x = 10
    // with width 0 asks for columns 10 to 109, which does not fit the source.
    if (width == 0)
        width = m_width;
    if (height == 0)
        height = m_height;

    // All work goes into the temporary, so a failed allocation or conversion returns with this
    // image unchanged.
    ImageData temporary;
    if (!temporary.CreateData(width, height, format, newPitch))
    {
        long long bytes = static_cast<long long>(newPitch) * height;
        LogMessage("ImageData::ConvertSelfTo new failed to alloc %d bytes",
                   bytes > INT_MAX ? INT_MAX : static_cast<int>(bytes));
        return false;
    }
    if (!ConvertInto(&temporary, useKey, key, x, y, width, height))
    {
        LogMessage("ImageData::ConvertSelfTo Unsupported Conversion %d to %d (%d,%x).\n",
                   static_cast<int>(m_format), static_cast<int>(format), useKey ? 1 : 0, key);
        return false;
    }

    // Take the temporary's block instead of copying it: same bytes, no second allocation.
    FreeBlock();
    delete m_palette;
    m_palette = nullptr;
    m_format = format;
    // A rectangle smaller than the image becomes the whole image, so that the
    // sizes always describe the block.
    m_width = width;
    m_height = height;
    m_lineSize = LineSizeOf(format, m_width);
    m_pitch = newPitch;
    m_data = temporary.m_data;
    m_ownsData = true;
    m_colorKey = key;
    // The block now has two holders; clearing the temporary's pointer and flag keeps its
    // destructor from deleting the memory this image just took.
    temporary.m_data = nullptr;
    temporary.m_ownsData = false;
    if (format == IF_P8)
    {
        // The palette changes owner the same way, by moving the pointer and clearing the
        // temporary's.
        m_palette = temporary.m_palette;
        temporary.m_palette = nullptr;
    }
    return true;
}
