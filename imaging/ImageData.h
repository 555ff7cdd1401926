#pragma once
/// \file
/// ImageData: the one in-memory picture of the engine, a block of pixel rows in
/// one of the ImageFormat layouts plus an optional Palette. The format numbers
/// are shared with the renderer plug-ins and with the image files, so their
/// values never change.

#include "imaging/Palette.h"

#include "platform/Export.h"

#include <cstdint>

/// 16-bit pixels are little-endian words; bit 0 is the least significant bit.
enum ImageFormat : std::uint32_t
{
    IF_NONE = 0,
    IF_P8 = 1,       // one palette index per byte
    IF_A1R5G5B5 = 2, // bit 15 alpha (1 = opaque), red 10-14, green 5-9, blue 0-4
    IF_X1R5G5B5 = 3, // as IF_A1R5G5B5, bit 15 unused
    IF_R5G6B5 = 4,   // red 11-15, green 5-10, blue 0-4
    IF_R8G8B8 = 5,   // bytes blue, green, red
    IF_X8R8G8B8 = 6, // bytes blue, green, red, unused
    IF_A8R8G8B8 = 7, // bytes blue, green, red, alpha (255 = opaque)
    IF_A8 = 8,       // one alpha byte, no colour
    IF_A4R4G4B4 = 9, // alpha 12-15, red 8-11, green 4-7, blue 0-3
    IF_P4 = 11,      // two indices per byte, left pixel in the high nibble
    IF_P1 = 12,      // eight indices per byte, left pixel in bit 7
    IF_P2 = 13,      // four indices per byte, left pixel in bits 6-7
};

/// Bits per pixel of a format; IF_X1R5G5B5 counts as 16 here (see
/// ImageData::GetBitsPerPixel). 0 for IF_NONE and unknown numbers.
KORVEX_API int BitsPerPixelOf(ImageFormat format);
/// Bytes one pixel takes; 0 for the packed palette formats and unknown numbers.
KORVEX_API int BytesPerPixelOf(ImageFormat format);
/// Bytes that `width` pixels of the format occupy, without padding; 0 for
/// IF_NONE, unknown numbers and widths below 1.
KORVEX_API int LineSizeOf(ImageFormat format, int width);
/// Entries of the palette CreateData gives the format (256, 16, 4 or 2), else 0.
KORVEX_API unsigned PaletteSizeOf(ImageFormat format);

class KORVEX_API ImageData
{
public:
    /// Limits for anything a file can ask for: CreateData and Attach refuse
    /// larger sizes with a log line before allocating or touching memory.
    static constexpr int MaxDimension = 65535;
    static constexpr long long MaxBytes = 256LL * 1024 * 1024;

    ImageData();
    /// The copy always has the tight pitch (pitch = line size).
    ImageData(const ImageData& src);
    ImageData& operator=(const ImageData&) = delete;
    virtual ~ImageData();

    /// Converts the image in place to `format`; see ConvertInto for the pairs.
    /// pitch 0 means the tight pitch, width or height 0 the current one.
    /// Width and height fields stay as they are.
    virtual bool ConvertSelfTo(ImageFormat format, int pitch = 0, bool useKey = false,
                               unsigned key = 0, int x = 0, int y = 0, int width = 0,
                               int height = 0);
    /// Adopts a caller's block without copying; the caller keeps it alive for
    /// the object's lifetime. The palette stays. pitch 0 means the line size.
    virtual void Attach(int width, int height, int pitch, ImageFormat format, void* block);
    /// (Re)creates a zeroed block of height x pitch bytes (pitch 0: the line
    /// size) and, for the palette formats, a fresh black palette. On failure
    /// (a size outside the limits or no memory) it logs, leaves the image
    /// without a block and with width, height, pitch and line size 0.
    virtual bool CreateData(int width, int height, ImageFormat format, int pitch = 0);

    /// Writes the rectangle (x, y, width, height) of this image (0 for width or
    /// height: this image's) into target's top-left corner in target's format,
    /// turning the colour key 0x00RRGGBB into alpha where the pair does so.
    /// False with a log line for a null target, a pair without a conversion or
    /// a rectangle that does not fit the source or the target.
    bool ConvertInto(ImageData* target, bool useKey, unsigned key, int x = 0, int y = 0,
                     int width = 0, int height = 0) const;

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetPitch() const { return m_pitch; }
    int GetLineSize() const { return m_lineSize; }
    ImageFormat GetFormat() const { return m_format; }
    std::uint8_t* GetData() { return m_data; }
    const std::uint8_t* GetData() const { return m_data; }
    int GetDataSize() const { return m_pitch * m_height; }
    /// IF_X1R5G5B5 reports 15 (the bits its files carry), every other format as BitsPerPixelOf.
    int GetBitsPerPixel() const;
    int GetBytesPerPixel() const { return BytesPerPixelOf(m_format); }
    Palette* GetPalette() { return m_palette; }
    const Palette* GetPalette() const { return m_palette; }
    /// The key given to the last ConvertSelfTo, 0 before.
    unsigned GetColorKey() const { return m_colorKey; }
    bool OwnsData() const { return m_ownsData; }

    /// Start of row y; the start of the block for y outside the image.
    std::uint8_t* GetRow(int y);
    const std::uint8_t* GetRow(int y) const;
    /// The byte holding pixel (x, y); the start of the block outside the image.
    std::uint8_t* GetPixelAddress(int x, int y);
    const std::uint8_t* GetPixelAddress(int x, int y) const;

    /// Replaces the palette by a copy of p (none when p is null).
    void SetPalette(const Palette* p);

private:
    void FreeBlock();
    void MakeEmpty();
    bool CheckSize(const char* operation, int width, int height, ImageFormat format,
                   int pitch) const;

    std::uint8_t* m_data = nullptr;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::int32_t m_pitch = 0;
    std::int32_t m_lineSize = 0;
    std::uint32_t m_colorKey = 0;
    ImageFormat m_format = IF_NONE;
    Palette* m_palette = nullptr;
    bool m_ownsData = false;
    std::uint8_t m_spare = 0; // kept and copied, not otherwise used
};
