/*
 * Turns an image into a Direct3D 8 texture and ties the texture's life to a CTextureImage.
 * MakeTextureImage asks TextureRules for a size, creates and fills the texture, then hands its one
 * reference to the image object, which releases it when destroyed if the shared flag still allows.
 * SizeFor serves the renderer's frame texture too.
 */
#include "plugins/gfxd3d/win32/TextureImage.h"

#include "imaging/ImageData.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
std::string ErrorText(const char* what, HRESULT result)
{
    char text[96];
    std::snprintf(text, sizeof text, "%s (error 0x%08lX)", what,
                  static_cast<unsigned long>(result));
    return text;
}

// 640 gives 1024, 512 stays 512, and anything up to 1 gives 1. The bound at 1 << 30 keeps the
// shift from overflowing an int.
int NextPowerOfTwo(int value)
{
    int power = 1;
    while (power < value && power < (1 << 30))
        power <<= 1;
    return power;
}
} // namespace

// With both rules on, 300 x 100 becomes 512 x 128 and then 512 x 512. The limits are tested after
// the rounding, and a limit of 0 counts as none. The sizes are written even when the answer is
// false.
bool TextureRules::SizeFor(int width, int height, int& textureWidth, int& textureHeight) const
{
    textureWidth = powersOfTwo ? NextPowerOfTwo(width) : width;
    textureHeight = powersOfTwo ? NextPowerOfTwo(height) : height;
    if (squareOnly)
        textureWidth = textureHeight = std::max(textureWidth, textureHeight);
    return (maxWidth <= 0 || textureWidth <= maxWidth) &&
           (maxHeight <= 0 || textureHeight <= maxHeight);
}

CTextureImage::CTextureImage(int width, int height, IDirect3DTexture8* texture, int textureWidth,
                             int textureHeight, std::shared_ptr<const bool> releasable)
    : CFrameImage(width, height), m_texture(texture), m_textureWidth(textureWidth),
      m_textureHeight(textureHeight), m_releasable(std::move(releasable))
{
}

CTextureImage::~CTextureImage()
{
    // Read at destruction, not copied earlier, because the renderer may clear the flag at any time
    // before.
    if (*m_releasable)
        m_texture->Release();
}

std::unique_ptr<CTextureImage> MakeTextureImage(IDirect3DDevice8& device, const TextureRules& rules,
                                                const ImageData& argb,
                                                std::shared_ptr<const bool> releasable,
                                                std::string& error)
{
    const int width = argb.GetWidth();
    const int height = argb.GetHeight();
    int textureWidth = 0, textureHeight = 0;
    if (!rules.SizeFor(width, height, textureWidth, textureHeight))
    {
        error = "it is larger than the device's textures (" + std::to_string(rules.maxWidth) +
                " x " + std::to_string(rules.maxHeight) + ")";
        return nullptr;
    }
    IDirect3DTexture8* texture = nullptr;
    HRESULT result = device.CreateTexture(textureWidth, textureHeight, 1, 0, D3DFMT_A8R8G8B8,
                                          D3DPOOL_MANAGED, &texture);
    if (FAILED(result))
    {
        error = ErrorText("Direct3D made no texture of it", result);
        return nullptr;
    }
    D3DLOCKED_RECT locked{};
    result = texture->LockRect(0, &locked, nullptr, 0);
    if (FAILED(result))
    {
        // No image object owns the texture yet, so this path has to release it itself.
        texture->Release();
        error = ErrorText("its texture could not be written", result);
        return nullptr;
    }
    // A8R8G8B8 bytes (blue, green, red, alpha) are D3DFMT_A8R8G8B8's; the
    // padding, if any, stays transparent.
    auto* rows = static_cast<std::uint8_t*>(locked.pBits);
    for (int y = 0; y < textureHeight; ++y)
    {
        std::uint8_t* row = rows + static_cast<std::ptrdiff_t>(y) * locked.Pitch;
        // For 300 x 100 in a 512 x 128 texture, rows 0 to 99 copy 1200 bytes and clear 848; rows
        // 100 to 127 copy nothing and clear all 2048.
        const std::size_t copied = y < height ? static_cast<std::size_t>(width) * 4 : 0;
        if (copied > 0)
            std::memcpy(row, argb.GetRow(y), copied);
        std::memset(row + copied, 0, static_cast<std::size_t>(textureWidth) * 4 - copied);
    }
    texture->UnlockRect(0);
    return std::make_unique<CTextureImage>(width, height, texture, textureWidth, textureHeight,
                                           std::move(releasable));
}
