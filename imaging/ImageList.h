#pragma once
/// \file
/// What an image file reader returns: frames, each of one or more layers, each
/// layer an image with an optional mask. The list owns everything in it; the
/// frame and layer sequences live on the global heap (GlobalAlloc), as the
/// framework's other global-heap containers do.

#include "platform/Export.h"

#include <cstdint>

class ImageData;

/// A growable array of owned-elsewhere pointers whose storage comes from
/// GlobalAlloc (GMEM_FIXED). Append fails (false) rather than throwing.
class KORVEX_API CGlobalPointerArray
{
public:
    CGlobalPointerArray() = default;
    ~CGlobalPointerArray();
    CGlobalPointerArray(const CGlobalPointerArray&) = delete;
    CGlobalPointerArray& operator=(const CGlobalPointerArray&) = delete;

    bool Append(void* item);
    unsigned GetCount() const { return m_count; }
    void* Get(unsigned index) const { return index < m_count ? m_items[index] : nullptr; }
    void Set(unsigned index, void* item);
    /// Forgets every item and returns the storage to the global heap.
    void Release();

private:
    void** m_items = nullptr;
    unsigned m_count = 0;
    unsigned m_capacity = 0;
};

struct KORVEX_API ImageLayer
{
    ImageLayer(ImageData* layerImage, ImageData* layerMask) : image(layerImage), mask(layerMask) {}
    ~ImageLayer();
    ImageLayer(const ImageLayer&) = delete;
    ImageLayer& operator=(const ImageLayer&) = delete;

    ImageData* image = nullptr; // owned
    ImageData* mask = nullptr;  // owned, null from every reader
};

class KORVEX_API ImageFrame
{
public:
    ImageFrame() = default;
    /// Deletes every layer, and with it each layer's image and mask.
    ~ImageFrame();
    ImageFrame(const ImageFrame&) = delete;
    ImageFrame& operator=(const ImageFrame&) = delete;

    /// Takes ownership of image and mask; null (and nothing taken) when the
    /// global heap is exhausted.
    ImageLayer* AddLayer(ImageData* image, ImageData* mask);
    unsigned GetLayerCount() const { return m_layers.GetCount(); }
    ImageLayer* GetLayer(unsigned index) const
    {
        return static_cast<ImageLayer*>(m_layers.Get(index));
    }

    /// Display time in milliseconds.
    std::uint32_t GetDelay() const { return m_delay; }
    void SetDelay(std::uint32_t milliseconds) { m_delay = milliseconds; }
    /// Four spare values that travel with the frame; 0 unless a caller sets them.
    std::uint32_t GetSpare(unsigned i) const { return i < 4 ? m_spare[i] : 0; }
    void SetSpare(unsigned i, std::uint32_t value)
    {
        if (i < 4)
        {
            m_spare[i] = value;
        }
    }

private:
    CGlobalPointerArray m_layers;
    std::uint32_t m_delay = 0;
    std::uint32_t m_spare[4] = {0, 0, 0, 0};
};

class KORVEX_API ImageList
{
public:
    ImageList() = default;
    ~ImageList();
    ImageList(const ImageList&) = delete;
    ImageList& operator=(const ImageList&) = delete;

    /// Appends a frame with zero delay holding the one layer (image, mask), and
    /// takes ownership of both. Null (and nothing taken) when out of memory.
    ImageFrame* AddFrame(ImageData* image, ImageData* mask);

    unsigned GetFrameCount() const { return m_frames.GetCount(); }
    ImageFrame* GetFrame(unsigned index) const
    {
        return static_cast<ImageFrame*>(m_frames.Get(index));
    }
    /// Layers of the frame; 0 for a frame index out of range.
    unsigned GetLayerCount(unsigned frame) const;

    /// The layer's image, or null when either index is out of range.
    ImageData* GetImage(unsigned frame, unsigned layer) const;
    /// As GetImage, but the caller becomes the owner: the list forgets it.
    ImageData* TakeImage(unsigned frame, unsigned layer);

    /// A spare value, 0 in every list the readers make.
    std::uint32_t GetFlags() const { return m_flags; }
    void SetFlags(std::uint32_t flags) { m_flags = flags; }

private:
    CGlobalPointerArray m_frames;
    std::uint32_t m_flags = 0;
};
