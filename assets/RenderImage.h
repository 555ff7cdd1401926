#pragma once
/// \file
/// What image sections need of the renderer's image objects: their size in
/// pixels. The renderer plug-ins derive their images from this, so that a
/// section can find its texture coordinates without knowing the renderer.

class IRenderImage
{
public:
    virtual ~IRenderImage() = default;
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
};
