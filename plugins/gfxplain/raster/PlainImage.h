#pragma once
// An image of the plain renderer, as sections and draw lists name it: its
// pixels as the blitter draws them, encoded once when it is made.

#include "plugins/gfxplain/raster/RasterImage.h"
#include "plugins/gfxshared/FrameImage.h"

#include "imaging/ImageData.h"

class CPlainImage : public CFrameImage
{
public:
    // An A8R8G8B8 image.
    explicit CPlainImage(const ImageData& argb)
        : CFrameImage(argb.GetWidth(), argb.GetHeight()), m_pixels(argb)
    {
    }
    const CRasterImage& Pixels() const { return m_pixels; }

private:
    CRasterImage m_pixels;
};
