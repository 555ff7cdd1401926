/*
 * Stores images as a list of frames, each frame a list of layers, and hands them back by index.
 * Both sequences hold untyped pointers in CGlobalPointerArray, which frees only its own storage,
 * so the destructors of frame and list delete the elements themselves. Adding passes ownership
 * inward only on success; a failed append undoes the half-built objects without touching the
 * images.
 */
#include "imaging/ImageList.h"

#include "imaging/ImageData.h"
#include "platform/Memory.h"

#include <cstring>

CGlobalPointerArray::~CGlobalPointerArray()
{
    Release();
}

bool CGlobalPointerArray::Append(void* item)
{
    if (m_count == m_capacity)
    {
        const unsigned capacity = m_capacity ? m_capacity * 2 : 4;
        // GMEM_FIXED makes the returned handle the address itself, so no locking is needed.
        // Capacity runs 4, 8, 16; on failure the old block and count stay as they were.
        void** items = static_cast<void**>(GlobalAlloc(GMEM_FIXED, capacity * sizeof(void*)));
        if (!items)
        {
            return false;
        }
        if (m_items)
        {
            std::memcpy(items, m_items, m_count * sizeof(void*));
            GlobalFree(m_items);
        }
        m_items = items;
        m_capacity = capacity;
    }
    m_items[m_count++] = item;
    return true;
}

void CGlobalPointerArray::Set(unsigned index, void* item)
{
    if (index < m_count)
    {
        m_items[index] = item;
    }
}

void CGlobalPointerArray::Release()
{
    if (m_items)
    {
        GlobalFree(m_items);
    }
    m_items = nullptr;
    m_count = 0;
    m_capacity = 0;
}

ImageLayer::~ImageLayer()
{
    delete image;
    delete mask;
}

ImageFrame::~ImageFrame()
{
    for (unsigned i = 0; i < m_layers.GetCount(); ++i)
    {
        delete GetLayer(i);
    }
}

ImageLayer* ImageFrame::AddLayer(ImageData* image, ImageData* mask)
{
    ImageLayer* layer = new ImageLayer(image, mask);
    if (!m_layers.Append(layer))
    {
        // The caller keeps what it offered.
        layer->image = nullptr;
        layer->mask = nullptr;
        delete layer;
        return nullptr;
    }
    return layer;
}

ImageList::~ImageList()
{
    for (unsigned i = 0; i < m_frames.GetCount(); ++i)
    {
        delete GetFrame(i);
    }
}

ImageFrame* ImageList::AddFrame(ImageData* image, ImageData* mask)
{
    ImageFrame* frame = new ImageFrame;
    if (!frame->AddLayer(image, mask) || !m_frames.Append(frame))
    {
        // If AddLayer failed there is no layer 0; if only the frame's append failed, layer 0 still
        // holds both images and must let go of them before the frame is deleted.
        if (ImageLayer* layer = frame->GetLayer(0))
        {
            layer->image = nullptr;
            layer->mask = nullptr;
        }
        delete frame;
        return nullptr;
    }
    return frame;
}

unsigned ImageList::GetLayerCount(unsigned frame) const
{
    const ImageFrame* f = GetFrame(frame);
    return f ? f->GetLayerCount() : 0;
}

ImageData* ImageList::GetImage(unsigned frame, unsigned layer) const
{
    const ImageFrame* f = GetFrame(frame);
    const ImageLayer* l = f ? f->GetLayer(layer) : nullptr;
    return l ? l->image : nullptr;
}

ImageData* ImageList::TakeImage(unsigned frame, unsigned layer)
{
    const ImageFrame* f = GetFrame(frame);
    ImageLayer* l = f ? f->GetLayer(layer) : nullptr;
    if (!l)
    {
        return nullptr;
    }
    ImageData* image = l->image;
    // Cleared so that the layer's destructor will not delete it; the layer and its mask stay in
    // the list.
    l->image = nullptr;
    return image;
}
