#include "assets/Asset.h"

void SectionInfo::UpdateTexCoords()
{
    const int imageWidth = image != nullptr ? image->GetWidth() : 0;
    const int imageHeight = image != nullptr ? image->GetHeight() : 0;
    // An image without a size would hand infinities and NaNs to the renderer.
    if (imageWidth <= 0 || imageHeight <= 0)
    {
        texLeft = texRight = texTop = texBottom = 0.0f;
        return;
    }
    // In double, so that x + width cannot overflow.
    const double w = imageWidth;
    const double h = imageHeight;
    texLeft = static_cast<float>(x / w);
    texRight = static_cast<float>((static_cast<double>(x) + width) / w);
    texTop = static_cast<float>(y / h);
    texBottom = static_cast<float>((static_cast<double>(y) + height) / h);
}
