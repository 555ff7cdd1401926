#pragma once
// An image as a Direct3D 8 texture (A8R8G8B8, managed: it outlives a device
// reset). Where the device wants sides that are powers of two (or square)
// the texture is larger than the image, the rest transparent, and the
// image's texture coordinates are scaled to match.

#include "plugins/gfxd3d/win32/QuadBatch.h"
#include "plugins/gfxshared/FrameImage.h"

#include <d3d8.h>

#include <memory>
#include <string>

class ImageData;

// What the device's textures may be.
struct TextureRules
{
    bool powersOfTwo = false;
    bool squareOnly = false;
    int maxWidth = 0;
    int maxHeight = 0;

    // The texture size for an image of this size; false when it is too large.
    bool SizeFor(int width, int height, int& textureWidth, int& textureHeight) const;
};

class CTextureImage : public CFrameImage
{
public:
    // `releasable`: false once the device was destroyed by the library's
    // unloading instead of Release; the texture is then left alone, since
    // Direct3D must not be called under the loader's lock.
    CTextureImage(int width, int height, IDirect3DTexture8* texture, int textureWidth,
                  int textureHeight, std::shared_ptr<const bool> releasable);
    ~CTextureImage() override;

    QuadTexture Texture() const { return QuadTexture{m_texture, m_textureWidth, m_textureHeight}; }

private:
    IDirect3DTexture8* m_texture;
    int m_textureWidth;
    int m_textureHeight;
    std::shared_ptr<const bool> m_releasable;
};

// The A8R8G8B8 image as a texture of the device; null when it cannot be
// made (`error` says why).
std::unique_ptr<CTextureImage> MakeTextureImage(IDirect3DDevice8& device, const TextureRules& rules,
                                                const ImageData& argb,
                                                std::shared_ptr<const bool> releasable,
                                                std::string& error);
