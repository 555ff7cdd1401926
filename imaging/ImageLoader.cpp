/*
 * Maps display names to format handlers and wraps the passing of image ownership into and out of
 * lists.
 */
#include "imaging/ImageLoader.h"

#include "imaging/ImageData.h"
#include "imaging/ImageList.h"

ImageData* LoadFirstImage(CImageFormat& format, const char* fileName)
{
    ImageList* list = format.Load(fileName);
    if (!list)
    {
        return nullptr;
    }
    // Taken out of the list first, so deleting the list leaves the image alive.
    ImageData* image = list->GetFrameCount() > 0 ? list->TakeImage(0, 0) : nullptr;
    delete list;
    return image;
}

ImageList* MakeSingleImageList(ImageData* image)
{
    if (!image)
    {
        return nullptr;
    }
    ImageList* list = new ImageList;
    if (!list->AddFrame(image, nullptr))
    {
        // A failed AddFrame took nothing, so the image is still to be freed here.
        delete image;
        delete list;
        return nullptr;
    }
    return list;
}

CImageLoader& CImageLoader::Get()
{
    // Built on the first call, so handlers that register from static constructors find it ready
    // whatever the initialization order.
    static CImageLoader loader;
    return loader;
}

CImageLoader::~CImageLoader()
{
    // The handlers are static objects of their own; only forget them.
    m_formats.clear();
}

void CImageLoader::RegisterFormat(const char* name, CImageFormat* format)
{
    if (name)
    {
        m_formats[name] = format;
    }
}

CImageFormat* CImageLoader::GetFormat(const char* name) const
{
    if (!name)
    {
        return nullptr;
    }
    const auto it = m_formats.find(name);
    return it == m_formats.end() ? nullptr : it->second;
}
