/*
 * Builds and writes a little-endian animation file: a ten-byte head, then for each frame an
 * eight-byte delay record, the image's own eight-byte head and its tight pixel rows. Create and
 * CreateFromImageData both empty the record before filling it; AddFrame then hands the image to
 * the Animation, which deletes it in Clear. Save walks the frames in order and passes one file
 * handle to each SaveAt, so the handle's position joins the pieces.
 */
#include "imaging/formats/Animation.h"

#include "foundation/Log.h"
#include "imaging/ImageData.h"
#include "imaging/formats/CheckedWriteStream.h"
#include "platform/Files.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
// Keeps only the low 16 bits, low byte first: 0x1234 is stored as 34 12, whatever the host's byte
// order.
void PutU16(std::uint8_t* out, std::uint32_t value)
{
    out[0] = static_cast<std::uint8_t>(value);
    out[1] = static_cast<std::uint8_t>(value >> 8);
}

void PutU32(std::uint8_t* out, std::uint32_t value)
{
    PutU16(out, value & 0xFFFF);
    PutU16(out + 2, value >> 16);
}

bool WriteAll(HANDLE file, const void* data, std::size_t size)
{
    DWORD written = 0;
    // WriteFile can succeed with fewer bytes than asked for, so the count is compared too.
    return WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr) && written == size;
}
} // namespace

Image::~Image()
{
    Reset();
}

unsigned Image::GetPitch() const
{
    // The general formula would round down here: five pixels give 75 / 8 = 9 bytes instead of 10.
    if (m_bitsPerPixel == 15)
    {
        return m_width * 2u;
    }
    if (m_bitsPerPixel < 8)
    {
        // Rounds up so that a last partial byte counts: five 4-bit pixels give (20 + 7) / 8 = 3
        // bytes.
        return (static_cast<unsigned>(m_bitsPerPixel) * m_width + 7) / 8;
    }
    return static_cast<unsigned>(m_bitsPerPixel) * m_width / 8;
}

int Image::Create(unsigned width, unsigned height, int bitsPerPixel, std::uint32_t valueA,
                  std::uint32_t valueB)
{
    Reset();
    m_width = static_cast<std::uint16_t>(width);
    m_height = static_cast<std::uint16_t>(height);
    m_bitsPerPixel = bitsPerPixel < 0 ? 0 : bitsPerPixel;
    m_valueA = valueA;
    m_valueB = valueB;
    // GetPitch reads the members, so width and bit depth must be set before this line.
    const std::size_t size = static_cast<std::size_t>(GetPitch()) * m_height;
    // At least one byte is requested, so an image without pixels still gets a buffer, and null
    // means only that memory ran out; the trailing parentheses zero the bytes.
    m_data = new (std::nothrow) std::uint8_t[size ? size : 1]();
    if (!m_data)
    {
        Reset();
        return 0;
    }
    return 1;
}

bool Image::CreateFromImageData(const ImageData* src)
{
    Reset();
    const ImageFormat format = src ? src->GetFormat() : IF_NONE;
    if (format == IF_NONE || format == IF_A4R4G4B4 || BitsPerPixelOf(format) == 0)
    {
        LogMessage("Cannot create image from ImageData Format %d\n", static_cast<int>(format));
        return false;
    }
    const int bits = format == IF_X1R5G5B5 ? 15 : BitsPerPixelOf(format);
    if (!Create(static_cast<unsigned>(src->GetWidth()), static_cast<unsigned>(src->GetHeight()),
                bits, 0, 0))
    {
        return false;
    }
    // Row by row, so that a padded source still gives tight rows.
    const std::size_t rowBytes =
        std::min<std::size_t>(GetPitch(), static_cast<std::size_t>(src->GetLineSize()));
    for (int y = 0; y < m_height && y < src->GetHeight(); ++y)
    {
        std::memcpy(m_data + static_cast<std::size_t>(y) * GetPitch(), src->GetRow(y), rowBytes);
    }
    return true;
}

void Image::Reset()
{
    delete[] m_data;
    m_data = nullptr;
    m_bitsPerPixel = 0;
    m_width = 0;
    m_height = 0;
    m_valueA = 0;
    m_valueB = 0;
}

int Image::SaveAt(HANDLE file) const
{
    if (file == INVALID_HANDLE_VALUE)
    {
        LogMessage("Fehler: Image.SaveAt Could'nt save Image.");
        return 0;
    }
    std::uint8_t head[8];
    PutU16(head, m_width);
    PutU16(head + 2, m_height);
    PutU32(head + 4, m_valueB);
    const std::size_t size = static_cast<std::size_t>(GetPitch()) * m_height;
    // An image without pixels is written as its head alone.
    if (!WriteAll(file, head, sizeof head) || (m_data && size > 0 && !WriteAll(file, m_data, size)))
    {
        LogMessage("Fehler: Image.SaveAt Could'nt save Image.");
        return 0;
    }
    return 1;
}

Animation::~Animation()
{
    Clear();
}

bool Animation::AddFrame(Image* image, float delaySeconds)
{
    if (!image)
    {
        return false;
    }
    m_frames.emplace_back(image, delaySeconds);
    return true;
}

void Animation::Clear()
{
    for (auto& frame : m_frames)
    {
        delete frame.first;
    }
    m_frames.clear();
    m_kind = 0;
}

bool Animation::Save(const char* path) const
{
    HANDLE file =
        CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
    {
        LogMessage("Fehler: Animation.Save Could'nt save %s.", path ? path : "");
        return false;
    }
    std::uint8_t head[10];
    head[0] = 8;
    head[1] =
        static_cast<std::uint8_t>(m_frames.empty() ? 0 : m_frames[0].first->GetBitsPerPixel());
    PutU32(head + 2, static_cast<std::uint32_t>(m_frames.size()));
    PutU32(head + 6, static_cast<std::uint32_t>(m_kind));
    bool whole = WriteAll(file, head, sizeof head);
    for (auto frame = m_frames.begin(); whole && frame != m_frames.end(); ++frame)
    {
        std::uint32_t delayBits = 0;
        static_assert(sizeof delayBits == sizeof frame->second, "delays are 32-bit floats");
        // The float's bits are stored unchanged: 0.5 seconds is 0x3F000000, written as 00 00 00
        // 3F.
        std::memcpy(&delayBits, &frame->second, sizeof delayBits);
        std::uint8_t record[8];
        PutU32(record, delayBits);
        PutU32(record + 4, 0);
        whole = WriteAll(file, record, sizeof record) && frame->first->SaveAt(file) == 1;
    }
    // Skipped once a write has failed; a failed flush also makes the file count as incomplete.
    whole = whole && FlushFileBuffers(file);
    // Must come before the removal: the file was opened without sharing, so it cannot be deleted
    // while this handle is open.
    CloseHandle(file);
    if (!whole)
    {
        // A full disk: no animation cut short is left behind.
        RemoveUnfinishedFile(path);
        LogMessage("Fehler: Animation.Save Could'nt save %s.", path);
        return false;
    }
    return true;
}
