#pragma once
// The animation file: a sequence of bare pixel records (Image) with display
// delays, written as one file. The IGF handler saves image lists of several
// frames this way; nothing in the engine reads these files back.

#include "platform/Export.h"
#include "platform/Win32Types.h"

#include <cstdint>
#include <utility>
#include <vector>

class ImageData;

// A bare pixel record: size, bits per pixel and the pixel rows without padding.
class KORVEX_API Image
{
public:
    Image() = default;
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Zeroed pixels of the given size. Returns 1; 0 (and an empty record) when
    // the memory cannot be had.
    int Create(unsigned width, unsigned height, int bitsPerPixel, std::uint32_t valueA,
               std::uint32_t valueB);
    // A copy of the image's pixels; every format but IF_NONE and IF_A4R4G4B4.
    // Any other (or no image) logs and leaves the record empty.
    bool CreateFromImageData(const ImageData* src);
    void Reset();
    // Writes width, height, the second Create value and the pixels at the
    // file's position. 1 on success, 0 (and a log line) for an invalid handle
    // or a failed write.
    int SaveAt(HANDLE file) const;

    std::uint16_t GetWidth() const { return m_width; }
    std::uint16_t GetHeight() const { return m_height; }
    int GetBitsPerPixel() const { return m_bitsPerPixel; }
    // The two values given to Create (0 for records made from an ImageData).
    std::uint32_t GetValueA() const { return m_valueA; }
    std::uint32_t GetValueB() const { return m_valueB; }
    // Bytes per row: 5-5-5 pixels (15 bits) take two bytes, packed formats round up.
    unsigned GetPitch() const;
    const std::uint8_t* GetData() const { return m_data; }

private:
    std::int32_t m_bitsPerPixel = 0;
    std::uint8_t* m_data = nullptr;
    std::uint16_t m_width = 0;
    std::uint16_t m_height = 0;
    std::uint32_t m_valueA = 0;
    std::uint32_t m_valueB = 0;
};

class KORVEX_API Animation
{
public:
    explicit Animation(int kind) : m_kind(kind) {}
    ~Animation();
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    // Appends the frame and takes ownership of the image; false for null.
    bool AddFrame(Image* image, float delaySeconds);
    // Deletes every frame; the kind becomes 0.
    void Clear();
    // Writes the whole animation to `path` (replacing it). False, with a log
    // line, when the file cannot be created or written whole; a file cut
    // short is removed.
    bool Save(const char* path) const;

    std::size_t GetFrameCount() const { return m_frames.size(); }
    int GetKind() const { return m_kind; }

private:
    std::vector<std::pair<Image*, float>> m_frames;
    std::int32_t m_kind = 0;
};
